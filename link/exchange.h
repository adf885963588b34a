#pragma once
// The lowest layer of the controller protocol: one command out, one reply in, both
// logged to the report list; and the probe that opens the port and asks for CV 0.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/reply_fields.h"

struct App;
class SerialFacility;

// Every command is followed by this fixed pause before the reply is collected.
constexpr int kExchangePauseMs = 100;

// A device that never stops sending must not hold the window forever: one reply is cut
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

// Appends one line to the report list, bytes as they are.
void ReportLine(App& app, const std::string& line);

// Sends app.link.SendText, pauses, collects and logs the reply and finds its markers.
void Exchange(App& app);
// Opens the port named in the port field and sends the probe command. Leaves the port
// open when it could open it; the caller closes it.
void ProbeController(App& app);
// Handler of "Schnittstelle testen": the probe alone, then the port is closed again.
void TestPortClicked(App& app);
