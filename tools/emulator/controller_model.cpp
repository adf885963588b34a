// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/emulator/controller_model.h"

#include <algorithm>
#include <cstdio>

#include "core/controller_geometry.h"
#include "core/text_ops.h"

namespace {

// Longer garbage is cut from the front: only the end of it can still become a command.
constexpr std::size_t kMaxPending = 32;

bool IsThreeDigits(const std::string& token) {
    if (token.size() != 3) return false;
    for (const char c : token) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string HexText(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

std::string BinText(int value) {
    std::string bits;
    for (int bit = 7; bit >= 0; --bit) bits += ((value >> bit) & 1) != 0 ? '1' : '0';
    return bits;
}

// NUL bytes at the start, after every blank and at the end: the markers stay whole once
// a reader drops the NULs, so a tool that does so still understands the reply.
std::string WithNulBytes(const std::string& text) {
    std::string out(1, '\0');
    for (const char c : text) {
        out += c;
        if (c == ' ') out += '\0';
    }
    out += '\0';
    return out;
}

// splitmix64: a few lines, and the same numbers from the same seed on every machine and
// standard library (the distributions of <random> are not).
class Draw {
  public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    int Below(std::size_t n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

  private:
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t state_;
};

std::string CvListText(const std::vector<int>& cvs) {
    std::string text;
    for (const int cv : cvs) text += (text.empty() ? "" : ",") + std::to_string(cv);
    return text;
}

}  // namespace

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::Silent:
            return "silent";
        case Fault::NoMarkers:
            return "no-markers";
        case Fault::NulBytes:
            return "nul-bytes";
        case Fault::Late:
            return "late";
        case Fault::WrongCv:
            return "wrong-cv";
        case Fault::OutOfRange:
            return "out-of-range";
        case Fault::HangupAfter:
            return "hangup-after";
        case Fault::Babble:
            return "babble";
        case Fault::DropFirst:
            return "drop-first";
        case Fault::Split:
            return "split";
        case Fault::Trailing:
            return "trailing";
        case Fault::KeepsValue:
            return "keeps-value";
    }
    return "none";
}

std::vector<std::string> FaultOptions(const FaultPlan& plan) {
    if (plan.fault == Fault::None) return {};
    std::string mode = FaultName(plan.fault);
    if (plan.fault == Fault::HangupAfter) mode += "=" + std::to_string(plan.hangupAfter);
    if (plan.fault == Fault::Split) mode += "=" + std::to_string(plan.splitGapMs);
    std::vector<std::string> options = {"--fault", mode};
    if (!plan.faultCvs.empty())
        options.insert(options.end(), {"--fault-cvs", CvListText(plan.faultCvs)});
    if (plan.faultFrom != 1)
        options.insert(options.end(), {"--fault-from", std::to_string(plan.faultFrom)});
    return options;
}

FaultPlan SeededFault(std::uint64_t seed, const std::vector<int>& pool, int span) {
    static constexpr Fault kKinds[] = {Fault::HangupAfter, Fault::DropFirst,  Fault::Late,
                                       Fault::WrongCv,     Fault::KeepsValue, Fault::NulBytes};
    Draw draw(seed);
    const std::size_t commands = static_cast<std::size_t>(std::max(span, 2));
    FaultPlan plan;
    plan.fault = kKinds[draw.Below(std::size(kKinds))];
    if (plan.fault == Fault::HangupAfter) {
        plan.hangupAfter = 1 + draw.Below(commands);
        return plan;
    }
    // Half of them begin somewhere in the transfer and touch every CV from there, so that a
    // CV's verify can go wrong after its selection went right.
    if (plan.fault != Fault::DropFirst && draw.Below(2) == 1) {
        plan.faultFrom = 2 + draw.Below(commands - 1);
        return plan;
    }
    std::vector<int> left = pool;
    if (left.empty())
        for (int cv = 0; cv < CvCount; ++cv) left.push_back(cv);
    const int count = 1 + draw.Below(3);
    for (int i = 0; i < count && !left.empty(); ++i) {
        const auto at = left.begin() + draw.Below(left.size());
        plan.faultCvs.push_back(*at);
        left.erase(at);
    }
    std::sort(plan.faultCvs.begin(), plan.faultCvs.end());
    return plan;
}

std::string ShowText(int cv, int value) {
    return "CV:" + ThreeDigits(cv) + " Dez:" + ThreeDigits(value) + " Hex:" + HexText(value) +
           " Bin:" + BinText(value) + "\r\n";
}

std::string BabbleChunk() { return "Lokfahrtregler plappert 0123456789 "; }

std::vector<std::string> CommandReader::Feed(const std::string& bytes) {
    std::vector<std::string> commands;
    for (const char c : bytes) {
        if (c == '\r') {
            // A carriage return ends a number command; a lone one (after a line feed the
            // terminal sent, say) is no command at all.
            if (!pending_.empty()) commands.push_back(pending_);
            pending_.clear();
        } else if (c == 'd' && pending_.empty()) {
            // The edit command has no carriage return of its own.
            commands.push_back("d");
        } else if ((c == '\n' || c == '\0') && pending_.empty()) {
            // Line feeds and NULs between commands carry nothing.
        } else {
            pending_ += c;
            if (pending_.size() > kMaxPending) pending_.erase(0, pending_.size() - kMaxPending);
        }
    }
    return commands;
}

std::vector<EmulatorAction> ControllerModel::Feed(const std::string& bytes) {
    std::vector<EmulatorAction> actions;
    for (const std::string& command : reader_.Feed(bytes)) {
        if (finished_) break;
        Command(command, actions);
    }
    return actions;
}

void ControllerModel::Command(const std::string& token, std::vector<EmulatorAction>& actions) {
    ++commandCount_;
    if (plan_.fault == Fault::HangupAfter && commandCount_ > plan_.hangupAfter) {
        // Hanging up as the next command comes, not right after the last answer: a hang-up
        // throws away what the other side has not read yet, and the last answer must arrive.
        actions.push_back({EmulatorAction::Hangup, {}, 0});
        finished_ = true;
        return;
    }
    // The CV a command concerns: the one a number selects, else the one on show, whose
    // edit "d" begins and the value ends.
    int concerned = shownCv_;
    if (!editing_ && IsThreeDigits(token) && ParseNumber(token) <= LastCv)
        concerned = static_cast<int>(ParseNumber(token));
    const bool faulty =
        plan_.fault != Fault::None && commandCount_ >= plan_.faultFrom && Touches(concerned);
    if (faulty && plan_.fault == Fault::Babble) {
        actions.push_back({EmulatorAction::StartBabble, {}, 0});
        finished_ = true;
        return;
    }

    if (token == "d") {
        editing_ = true;
        Say("Wert fuer " + ThreeDigits(shownCv_) + " eingeben\r\n", faulty, actions);
        return;
    }
    if (!IsThreeDigits(token)) {
        Say("?\r\n", faulty, actions);
        return;
    }
    const int n = static_cast<int>(ParseNumber(token));
    if (editing_) {
        editing_ = false;
        if (n > 255) {
            Say("Wert " + token + " zu gross\r\n", faulty, actions);
            return;
        }
        // A cell that no longer takes a value: the controller shows what it still holds.
        if (!(faulty && plan_.fault == Fault::KeepsValue)) cvs.Store(shownCv_, n);
        Say(ShowCv(shownCv_, faulty), faulty, actions);
        return;
    }
    if (n > LastCv) {
        Say("CV " + token + " gibt es nicht\r\n", faulty, actions);
        return;
    }
    shownCv_ = n;
    if (faulty && plan_.fault == Fault::DropFirst && !dropped_.test(static_cast<std::size_t>(n))) {
        const auto& chosen = plan_.faultCvs;
        if (std::find(chosen.begin(), chosen.end(), n) != chosen.end()) {
            // A reply lost on the line: the CV is shown, but nothing reaches the other end.
            dropped_.set(static_cast<std::size_t>(n));
            return;
        }
    }
    Say(ShowCv(n, faulty), faulty, actions);
}

bool ControllerModel::Touches(int cv) const {
    const auto& chosen = plan_.faultCvs;
    return chosen.empty() || std::find(chosen.begin(), chosen.end(), cv) != chosen.end();
}

std::string ControllerModel::ShowCv(int cv, bool faulty) const {
    const int value = cvs.Read(cv);
    const Fault fault = faulty ? plan_.fault : Fault::None;
    if (fault == Fault::NoMarkers) {
        return "Nr " + ThreeDigits(cv) + " Wert " + ThreeDigits(value) + "\r\n";
    }
    const int number = fault == Fault::WrongCv ? (cv + 1) % CvCount : cv;
    std::string shown = ShowText(number, value);
    // "CV:nnn Dez:" is 11 characters: the value field follows.
    if (fault == Fault::OutOfRange) shown.replace(11, 3, cv % 2 == 0 ? "300" : "-1 ");
    return shown;
}

void ControllerModel::Say(std::string text, bool faulty,
                          std::vector<EmulatorAction>& actions) const {
    const Fault fault = faulty ? plan_.fault : Fault::None;
    if (fault == Fault::Silent) return;
    if (fault == Fault::NulBytes) text = WithNulBytes(text);
    if (fault == Fault::Trailing) text += kTrailingBytes;
    // "CV:nnn Dez:vvv" is 14 characters: the first part ends right after the value field,
    // where a reply looks whole to anyone who does not wait for the end of its line.
    if (fault == Fault::Split && text.compare(0, 3, "CV:") == 0) {
        actions.push_back({EmulatorAction::Reply, text.substr(0, 14), 0, 0});
        actions.push_back({EmulatorAction::Reply, text.substr(14), 0, plan_.splitGapMs});
        return;
    }
    actions.push_back(
        {EmulatorAction::Reply, std::move(text), fault == Fault::Late ? kLateMs : 0, 0});
}
