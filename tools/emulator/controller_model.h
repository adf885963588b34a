#pragma once
// What the emulated controller does with the bytes it receives, without any I/O: the 128
// CVs, the command parser, the reply texts and the fault modes. The program around it
// (emulator_main.cpp) moves the bytes and keeps the time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
};

struct EmulatorSettings {
    Fault fault = Fault::None;
    int hangupAfter = 0;  // for Fault::HangupAfter
    int faultFrom = 1;    // the first command (counted from 1) that the fault touches
};

// One thing the program has to do after a command.
struct EmulatorAction {
    enum Kind { Reply, Hangup, StartBabble } kind = Reply;
    std::string bytes;  // for Reply
    int delayMs = 0;    // for Reply: how long after the command the reply starts
};

// Late replies must miss the tool's 100 ms collection window and land in the next one.
constexpr int kLateMs = 150;

// A parse of one line of a CV list file, lenient like the tool's own reader: the index
// before the first comma, the value after it, both taken modulo 256. False for a line
// without a comma, which names no CV.
bool ParseCvLine(const std::string& line, int& index, int& value);

// The bytes of a CV list file for the given CVs: " i , v " and CR LF per CV.
std::string FormatCvList(const std::array<std::uint8_t, 128>& cvs);

// A piece of the endless babble; consecutive pieces join seamlessly.
std::string BabbleChunk();

class ControllerModel {
  public:
    explicit ControllerModel(EmulatorSettings settings) : settings_(settings) {}

    // Takes bytes as they came from the line; gives what is to be done, in order.
    std::vector<EmulatorAction> Feed(const std::string& bytes);

    std::array<std::uint8_t, 128> cvs{};

  private:
    void Command(const std::string& token, std::vector<EmulatorAction>& actions);
    std::string ShowCv(int cv, bool faulty) const;
    void Say(std::string text, bool faulty, std::vector<EmulatorAction>& actions) const;

    EmulatorSettings settings_;
    std::string pending_;  // the bytes of the command being received
    int commandCount_ = 0;
    int shownCv_ = 0;
    bool editing_ = false;
    bool finished_ = false;  // hung up or babbling: no more answers
};
