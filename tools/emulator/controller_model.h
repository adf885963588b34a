// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the emulated controller does with the bytes it receives, without any I/O: the 128
// CVs, the command parser, the reply texts and the fault modes. The program around it
// (emulator_main.cpp) moves the bytes and keeps the time.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cv_image.h"

enum class Fault {
    None,
    Silent,       // answers nothing
    NoMarkers,    // replies carry neither "CV:" nor "Dez:"
    NulBytes,     // bytes of value 0 inside every reply
    Late,         // every reply comes kLateMs after its command
    WrongCv,      // the number field names the next CV
    OutOfRange,   // the value field reads 300 (even CVs) or -1 (odd CVs)
    HangupAfter,  // hangs up when the command after the first hangupAfter ones comes
    Babble,       // sends without end instead of answering
    DropFirst,    // the first time one of faultCvs is asked for, no reply comes
    Split,        // a line that shows a CV comes in two parts, splitGapMs apart
    Trailing,     // every reply is followed by kTrailingBytes
    KeepsValue,   // a value written is not kept: the CV shows its old value again
};

// The option word of a fault ("wrong-cv", "hangup-after", ...), as --fault takes it.
const char* FaultName(Fault fault);

struct FaultPlan {
    Fault fault = Fault::None;
    int hangupAfter = 0;  // for Fault::HangupAfter
    int faultFrom = 1;    // the first command (counted from 1) that the fault touches
    // The CVs the fault touches: the commands that show or change one of them. Empty: every
    // CV (Fault::DropFirst then touches none).
    std::vector<int> faultCvs;
    int splitGapMs = 0;  // for Fault::Split
};

// The options that give this plan (["--fault", "wrong-cv", "--fault-cvs", "38"]), so
// that a drawn fault can be named and played again.
std::vector<std::string> FaultOptions(const FaultPlan& plan);

// One fault drawn from a seed, the same for the same seed on every machine: a hang-up, a
// CV that does not answer its first selection, late replies, a reply that names the wrong
// CV, a CV that keeps its value, or NUL bytes. A CV fault touches one to three CVs of
// `pool` (all CVs when it is empty) from the first command on, or every CV from a command
// within the first `span`; a hang-up comes within the first `span` commands.
FaultPlan SeededFault(std::uint64_t seed, const std::vector<int>& pool, int span);

// One thing the program has to do after a command.
struct EmulatorAction {
    enum Kind { Reply, Hangup, StartBabble } kind = Reply;
    std::string bytes;  // for Reply
    int delayMs = 0;    // for Reply: how long after the command the reply starts
    int gapMs = 0;      // for Reply: how long the line stays quiet after the bytes before it
};

// Late replies must miss the tool's 100 ms collection window and land in the next one.
constexpr int kLateMs = 150;

// What Fault::Trailing puts behind every reply: a prompt, as some firmware sends one.
inline constexpr const char* kTrailingBytes = "> ";

// How the controller shows a CV: "CV:005 Dez:017 Hex:11 Bin:00010001\r\n".
std::string ShowText(int cv, int value);

// A piece of the endless babble; consecutive pieces join seamlessly.
std::string BabbleChunk();

// Cuts the bytes from the line into the controller's commands: what comes before a carriage
// return ("005"), or "d" where no command has begun. A command not ended yet waits for the
// next bytes.
class CommandReader {
  public:
    std::vector<std::string> Feed(const std::string& bytes);
    // The bytes of the command whose end has not come yet.
    const std::string& Pending() const { return pending_; }

  private:
    std::string pending_;
};

class ControllerModel {
  public:
    explicit ControllerModel(FaultPlan plan) : plan_(plan) {}

    // Takes bytes as they came from the line; gives what is to be done, in order.
    std::vector<EmulatorAction> Feed(const std::string& bytes);

    CvImage cvs;

  private:
    void Command(const std::string& token, std::vector<EmulatorAction>& actions);
    std::string ShowCv(int cv, bool faulty) const;
    bool Touches(int cv) const;
    void Say(std::string text, bool faulty, std::vector<EmulatorAction>& actions) const;

    FaultPlan plan_;
    CommandReader reader_;
    int commandCount_ = 0;
    int shownCv_ = 0;
    bool editing_ = false;
    bool finished_ = false;         // hung up or babbling: no more answers
    std::bitset<CvCount> dropped_;  // for Fault::DropFirst: CVs whose first reply is gone
};
