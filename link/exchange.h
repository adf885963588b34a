// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lowest layer of the controller protocol: one command out, the fixed pause, one reply
// in.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/controller_geometry.h"
#include "link/pause.h"
#include "link/reply_fields.h"
#include "link/serial_facility.h"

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

// The fast pace: an exchange that ends as soon as its reply is complete, never later than
// the fixed pause would have.
// How the fast pace tells that a reply is complete.
enum class ReplyEnd {
    CvLine,  // a number command's reply: CvLineComplete
    Quiet,   // free text (the reply to "d"): the line quiet for a while after its first byte
    // Free text known from before (the reply to "d" as the transfer's first "d" brought it at
    // the fixed pause): complete once as many bytes have come again. No wait for a quiet
    // line, which would cost five character times a CV; more bytes than that are trailing.
    Learned,
};
// How a fast exchange ended.
enum class FastOutcome {
    Complete,
    Incomplete,     // the fixed pause was over before the reply was complete
    TrailingBytes,  // complete, but more bytes came right behind it
};
// The times of the fast pace on a line, in character times of its settings: a serial line
// without framing ends a frame after a measured gap, and bytes that follow a reply come
// within a few character times when they come at all.
struct FastTiming {
    std::chrono::microseconds character{0};
    std::chrono::microseconds quiet{0};  // the gap that ends a free-text reply
    std::chrono::microseconds watch{0};  // how long a complete reply is watched for more
    std::chrono::microseconds slice{0};  // how long one wait for bytes lasts
};
FastTiming FastTimingOf(const LineSettings& line);

struct FastReply {
    ExchangeReply reply;  // received: every byte taken before the exchange ended
    FastOutcome outcome = FastOutcome::Incomplete;
};
// Sends the command and takes the reply as its bytes arrive, in slices of the pause,
// until it is complete or kExchangePauseMs have passed. A complete number-command reply is
// then watched for bytes behind it (left waiting for whoever drains them). On a port that
// is not open nothing is sent and an incomplete empty reply comes back.
// `learned` is the length of the reply a ReplyEnd::Learned exchange waits for.
FastReply FastExchange(SerialFacility& serial, PauseFacility& pause, std::int32_t port,
                       const std::string& command, ReplyEnd end, const FastTiming& timing,
                       std::size_t learned = 0);
