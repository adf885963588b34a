// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lowest layer of the controller protocol: one command out, one reply in, both
// reported; and the probe that opens the port and asks for CV 0.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/seams.h"
#include "link/link_events.h"
#include "link/reply_fields.h"

// Every command is followed by this fixed pause before the reply is collected.
constexpr int kExchangePauseMs = 100;

// The line to the controller while one run of the protocol uses it.
struct LinkSession {
    SerialFacility& serial;
    PauseFacility& pause;
    LinkEvents& events;
    std::int32_t port = 0;  // the open port, 0 for none
};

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
    MarkerPositions markers;    // of "CV:" and the "Dez:" after it, 1-based, 0 if missing
};

// Sends the command, pauses, collects the reply and reports both. On a port that is not
// open nothing is sent and an empty reply of 0 bytes is reported.
ExchangeReply Exchange(LinkSession& link, const std::string& command);

// What the probe found.
struct ProbeResult {
    std::string portName;
    std::int32_t port = 0;      // the number the open gave; 0 when it failed
    SerialOpenError openError;  // why, when port is 0
    bool found = false;         // the reply held both markers
    ExchangeReply reply;        // of the probe command, when the port opened
};

// Opens the named port and sends the probe command, reporting every step. Leaves the port
// open in link.port when it could open it; the caller closes it.
ProbeResult ProbeController(LinkSession& link, const std::string& portName);

// The probe on its own: the port is closed again before it returns.
ProbeResult Probe(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                  LinkEvents& events);
