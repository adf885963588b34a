// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A controller on a line that keeps time: the emulator's controller model answers each
// command, and its bytes arrive one by one at the pace of a 9600-baud line, on a clock
// that only the pause moves. The fast pace waits for bytes in slices and measures gaps, so
// its tests need time that passes; here it passes at once, and the same run gives the same
// bytes at the same moments every time.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/pause.h"
#include "link/serial_facility.h"
#include "tools/emulator/controller_model.h"

class PacedLine : public SerialFacility, public PauseFacility {
  public:
    using Micro = std::chrono::microseconds;

    explicit PacedLine(FaultPlan plan = {}) : model(plan) {}

    ControllerModel model;
    // Ten bit times at 9600 baud; zero puts a whole reply on the line at once.
    Micro bytePeriod{1'000'000 * 10 / 9600};
    std::vector<std::string> written;
    int pauses = 0;  // fixed pauses of the 100 ms pace
    int waits = 0;   // slices of the fast pace

    // Bytes that are waiting now, from nowhere (a tail the line kept). They go in front
    // of whatever is still on its way.
    void Arrive(const std::string& bytes) {
        for (auto c = bytes.rbegin(); c != bytes.rend(); ++c) queue_.push_front({now_, *c});
    }
    Micro Elapsed() const { return now_; }

    std::int32_t SerialOpen(const std::string& name, const LineSettings&) override {
        open_ = name == "COM1";
        return open_ ? kHandle : 0;
    }
    std::optional<Failure> LastOpenError() const override {
        if (open_) return std::nullopt;
        return Failure{FailReason::Missing, 0};
    }
    int SerialIsOpen(std::int32_t port) override { return Valid(port) ? 1 : 0; }
    void SerialClose(std::int32_t port) override {
        if (Valid(port)) open_ = false;
    }
    int SerialWrite(std::int32_t port, const std::string& text) override {
        if (!Valid(port)) return 0;
        written.push_back(text);
        for (const EmulatorAction& action : model.Feed(text))
            if (action.kind == EmulatorAction::Reply)
                Put(action.bytes, now_ + std::chrono::milliseconds(action.delayMs),
                    std::chrono::milliseconds(action.gapMs));
        return static_cast<int>(text.size());
    }
    int SerialWaiting(std::int32_t port) override {
        if (!Valid(port)) return 0;
        int n = 0;
        for (const Byte& b : queue_) {
            if (b.at > now_) break;
            ++n;
        }
        return n;
    }
    int SerialRead(std::int32_t port, char* buffer, int length) override {
        if (!Valid(port) || length < 1 || queue_.empty() || queue_.front().at > now_) return 0;
        *buffer = queue_.front().c;
        queue_.pop_front();
        return 1;
    }
    void CloseAll() override { open_ = false; }

    void Pause(int milliseconds) override {
        ++pauses;
        now_ += std::chrono::milliseconds(milliseconds);
    }
    void Wait(Micro slice) override {
        ++waits;
        now_ += slice;
    }
    Clock::time_point Now() override { return Clock::time_point{} + now_; }

  private:
    static constexpr std::int32_t kHandle = 7;
    struct Byte {
        Micro at;
        char c;
    };
    bool Valid(std::int32_t port) const { return open_ && port == kHandle; }
    // As the emulator sends: each byte a byte period after the one before, none before it
    // is due, and a gap counted from the last byte already on its way.
    void Put(const std::string& bytes, Micro due, Micro gap) {
        if (gap.count() > 0) due = std::max(due, lineFreeAt_ + gap);
        for (const char c : bytes) {
            lineFreeAt_ = std::max(due, lineFreeAt_) + bytePeriod;
            queue_.push_back({lineFreeAt_, c});
        }
    }

    bool open_ = false;
    Micro now_{0};
    Micro lineFreeAt_{0};
    std::deque<Byte> queue_;
};
