// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange.h"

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
    pause.Pause(kExchangePauseMs);
    reply.received = serial.SerialWaiting(port);
    // With nothing waiting after the pause nothing is read, even if bytes come later:
    // they stay queued and open the next reply.
    if (reply.received != 0) reply.text = CollectReply(serial, port);
    return reply;
}
