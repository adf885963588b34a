// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange.h"

#include <algorithm>
#include <optional>

std::string CollectReply(SerialFacility& serial, std::int32_t port, const CollectLimits& limits) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limits.maxTime;
    std::string reply;
    // Counts every byte taken off the line, NULs included: the bound is on the work
    // done, not on what the reply keeps.
    std::size_t taken = 0;
    while (taken < limits.maxBytes && serial.SerialWaiting(port) > 0) {
        char byte = 0;
        if (serial.SerialRead(port, &byte, 1) != 1) break;
        ++taken;
        if (byte != '\0') reply.push_back(byte);
        if (Clock::now() >= deadline) break;
    }
    return reply;
}

ExchangeReply Exchange(SerialFacility& serial, PauseFacility& pause, std::int32_t port,
                       const std::string& command) {
    ExchangeReply reply;
    serial.SerialWrite(port, command);
    pause.Pause(ExchangePauseMs);
    reply.received = serial.SerialWaiting(port);
    // With nothing waiting after the pause nothing is read, even if bytes come later:
    // they stay queued and open the next reply.
    if (reply.received != 0) reply.text = CollectReply(serial, port);
    return reply;
}

FastTiming FastTimingOf(const LineSettings& line) {
    // Start bit, data bits, parity bit, stop bits.
    const int bits =
        1 + line.dataBits + (line.parity == LineSettings::Parity::None ? 0 : 1) + line.stopBits;
    const long long baud = line.baud > 0 ? line.baud : 9600;
    FastTiming timing;
    timing.character = std::chrono::microseconds(1'000'000LL * bits / baud);
    // Five character times of quiet end the reply to "d": on the emulator's 9600-baud line
    // the bytes of one reply follow each other at 1.04 ms, with a rare wake-up of the
    // sender a few ms late on a busy machine; a gap in the middle of a reply ends it too
    // early, and the bytes that follow then switch the pace back to 100 ms.
    timing.quiet = 5 * timing.character;
    // Bytes that follow a complete line come right behind its line feed.
    timing.watch = 3 * timing.character;
    timing.slice = timing.character / 2;
    return timing;
}

namespace {
// Takes the bytes that are waiting now; gives how many were taken.
std::int32_t TakeWaiting(SerialFacility& serial, std::int32_t port, int waiting,
                         std::string& text) {
    std::int32_t taken = 0;
    for (; taken < waiting; ++taken) {
        char byte = 0;
        // A port whose status lies gives nothing: the exchange's time limit ends it.
        if (serial.SerialRead(port, &byte, 1) != 1) break;
        if (byte != '\0') text.push_back(byte);
    }
    return taken;
}
}  // namespace

FastReply FastExchange(SerialFacility& serial, PauseFacility& pause, std::int32_t port,
                       const std::string& command, ReplyEnd end, const FastTiming& timing,
                       std::size_t learned) {
    FastReply fast;
    if (serial.SerialIsOpen(port) == 0) return fast;
    serial.SerialWrite(port, command);
    const auto deadline = pause.Now() + std::chrono::milliseconds(ExchangePauseMs);
    // Bounded like CollectReply, so a babbling line is cut off at the same size.
    constexpr int kMaxBytes = 64 * 1024;
    std::optional<PauseFacility::Clock::time_point> lastByte;
    ExchangeReply& reply = fast.reply;
    for (;;) {
        const int waiting = std::min(serial.SerialWaiting(port), kMaxBytes - reply.received);
        if (waiting > 0) {
            reply.received += TakeWaiting(serial, port, waiting, reply.text);
            lastByte = pause.Now();
            if (end == ReplyEnd::CvLine && CvLineComplete(reply.text)) break;
            if (end == ReplyEnd::Learned && learned > 0 && reply.text.size() >= learned) break;
        } else if (end == ReplyEnd::Quiet && lastByte && pause.Now() - *lastByte >= timing.quiet) {
            break;
        }
        if (pause.Now() >= deadline || reply.received >= kMaxBytes) return fast;
        pause.Wait(timing.slice);
    }
    fast.outcome = FastOutcome::Complete;
    // A reply longer than the one learned is not that reply: the pace falls back.
    if (end == ReplyEnd::Learned && (reply.text.size() > learned || serial.SerialWaiting(port) > 0))
        fast.outcome = FastOutcome::TrailingBytes;
    if (end != ReplyEnd::CvLine) return fast;
    // Never beyond the fixed pause: what comes later is found before the next command.
    const auto watchEnd = std::min(pause.Now() + timing.watch, deadline);
    while (serial.SerialWaiting(port) == 0 && pause.Now() < watchEnd) pause.Wait(timing.slice);
    if (serial.SerialWaiting(port) > 0) fast.outcome = FastOutcome::TrailingBytes;
    return fast;
}
