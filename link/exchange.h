// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lowest layer of the controller protocol: one command out, the fixed pause, one reply
// in.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/pause.h"
#include "link/reply_fields.h"
#include "link/serial_facility.h"

// Every command is followed by this fixed pause before the reply is collected.
constexpr int kExchangePauseMs = 100;
// The command that asks for CV 0, with which the probe looks for the controller.
inline const std::string kProbeCommand = "000\r";

// A device that never stops sending must not hold the program forever: one reply is cut
// off after maxBytes bytes or once maxTime has passed since its first byte was asked
// for, whichever comes first. A real controller's reply is a few dozen bytes that are
// all waiting after the pause, so neither bound is ever near. Bytes left behind stay in
// the input queue and begin the next reply, as late bytes always do.
struct CollectLimits {
    std::size_t maxBytes = 64 * 1024;
    std::chrono::milliseconds maxTime{2000};
};

// Reads byte by byte while the port reports bytes waiting. NUL bytes are dropped. A
// read that gives nothing although bytes were reported ends the collection at once,
// so a port whose status lies cannot make this loop spin.
std::string CollectReply(SerialFacility& serial, std::int32_t port,
                         const CollectLimits& limits = {});

// What one exchange brought back.
struct ExchangeReply {
    std::string text;           // the bytes collected, NULs dropped
    std::int32_t received = 0;  // bytes waiting right after the pause
};

// Sends the command, pauses, and collects the reply. On a port that is not open nothing
// is sent and an empty reply of 0 bytes comes back.
ExchangeReply Exchange(SerialFacility& serial, PauseFacility& pause, std::int32_t port,
                       const std::string& command);
