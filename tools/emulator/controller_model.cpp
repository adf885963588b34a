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

}  // namespace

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
    if (settings_.fault == Fault::HangupAfter && commandCount_ > settings_.hangupAfter) {
        // Hanging up as the next command comes, not right after the last answer: a hang-up
        // throws away what the other side has not read yet, and the last answer must arrive.
        actions.push_back({EmulatorAction::Hangup, {}, 0});
        finished_ = true;
        return;
    }
    const bool faulty = settings_.fault != Fault::None && commandCount_ >= settings_.faultFrom;
    if (faulty && settings_.fault == Fault::Babble) {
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
        const auto& chosen = settings_.faultCvs;
        const bool kept = faulty && settings_.fault == Fault::KeepValue &&
                          std::find(chosen.begin(), chosen.end(), shownCv_) != chosen.end();
        // A CV that does not take the value shows its old one, as a worn EEPROM cell would.
        if (!kept) cvs.Store(shownCv_, n);
        Say(ShowCv(shownCv_, faulty), faulty, actions);
        return;
    }
    if (n > LastCv) {
        Say("CV " + token + " gibt es nicht\r\n", faulty, actions);
        return;
    }
    shownCv_ = n;
    if (faulty && settings_.fault == Fault::DropFirst &&
        !dropped_.test(static_cast<std::size_t>(n))) {
        const auto& chosen = settings_.faultCvs;
        if (std::find(chosen.begin(), chosen.end(), n) != chosen.end()) {
            // A reply lost on the line: the CV is shown, but nothing reaches the other end.
            dropped_.set(static_cast<std::size_t>(n));
            return;
        }
    }
    Say(ShowCv(n, faulty), faulty, actions);
}

std::string ControllerModel::ShowCv(int cv, bool faulty) const {
    const int value = cvs.Read(cv);
    const Fault fault = faulty ? settings_.fault : Fault::None;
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
    const Fault fault = faulty ? settings_.fault : Fault::None;
    if (fault == Fault::Silent) return;
    if (fault == Fault::NulBytes) text = WithNulBytes(text);
    if (fault == Fault::Trailing) text += kTrailingBytes;
    // "CV:nnn Dez:vvv" is 14 characters: the first part ends right after the value field,
    // where a reply looks whole to anyone who does not wait for the end of its line.
    if (fault == Fault::Split && text.compare(0, 3, "CV:") == 0) {
        actions.push_back({EmulatorAction::Reply, text.substr(0, 14), 0, 0});
        actions.push_back({EmulatorAction::Reply, text.substr(14), 0, settings_.splitGapMs});
        return;
    }
    actions.push_back(
        {EmulatorAction::Reply, std::move(text), fault == Fault::Late ? kLateMs : 0, 0});
}
