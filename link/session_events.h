// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a transfer session tells the front end that runs it, as typed events through one
// callback. No event carries prose: the report formatter turns them into the report's
// lines, and a front end words the rest itself.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "link/port_diagnosis.h"
#include "link/reply_fields.h"
#include "link/serial_facility.h"

// A pass over CVs: one exchange per CV when reading, three when writing.
enum class LinkPass { Reading, Writing };
// What an access to the controller is for: its report opens differently.
enum class TransferKind { Read, Write };

// Why a CV did not count as done.
enum class CvFailure {
    NoReply,          // nothing came back
    NoMarkers,        // a reply without "CV:" and "Dez:"
    OtherCv,          // the reply showed another CV
    ValueOutOfRange,  // the value field held no byte
    VerifyMismatch,   // after a write the controller did not show the value written
    NotShown,         // a write: the reply to the CV's number did not show that CV and a
                      // value, so neither "d" nor the value went out
};

// Why the fast pace gave way to the fixed 100 ms for the rest of a transfer.
enum class PaceFallbackReason {
    Incomplete,     // the reply was not complete when the 100 ms were over
    OtherCv,        // the reply showed another CV
    TrailingBytes,  // more bytes came right behind a complete reply
    WaitingBytes,   // bytes were waiting before the CV's command went out
    VerifyFailed,   // the controller did not show the value written
};

namespace Event {
// The probe begins on the named port.
struct ProbeStarted {
    std::string portName;
};
// The port's open: `port` is the number it gave, 0 when it failed and `error` says why.
// `diagnosis` is what was found out about the failure, where the session was given a way
// to find out.
struct PortOpened {
    std::string portName;
    std::int32_t port = 0;
    Failure error;
    std::optional<PortDiagnosis> diagnosis;
};
// One command out, the bytes waiting after the pause, and the reply collected (NULs
// dropped). The reply is the controller's Windows-1252 bytes as they came; the report
// makes them text (ReportLines).
struct Exchanged {
    std::string command;
    std::int32_t waiting = 0;
    std::string reply;
};
// The probe's reply, bytes as they came: found when it holds both markers.
struct ProbeAnswered {
    std::string reply;
    MarkerPositions markers;
    bool found = false;
};
// A read or a write begins on the port the probe opened (open false: it did not open).
struct AccessBegins {
    TransferKind kind = TransferKind::Read;
    std::string portName;
    std::int32_t port = 0;
    bool open = false;
};
// Before each CV of a pass: `done` of `total` are behind us, `cv` comes next.
struct CvStarting {
    LinkPass pass = LinkPass::Reading;
    int done = 0;
    int total = 0;
    int cv = 0;
};
struct CvRead {
    int cv = 0;
    int value = 0;
};
// A CV written: the value it got, the value the controller held before (from the reply
// to the CV's number; none when that reply was not usable), and the verify.
struct CvWritten {
    int cv = 0;
    int value = 0;
    std::optional<int> before;
    bool verified = false;
    std::int32_t shownCv = 0;  // what the verify reply showed
    std::int32_t shownValue = 0;
};
// A CV that did not count as done in this pass. A write's NotShown is in the report: the CV
// was passed over, and its old value is still on the controller.
struct CvFailed {
    int cv = 0;
    LinkPass pass = LinkPass::Reading;
    CvFailure why = CvFailure::NoReply;
};
// A pass that asks the failed CVs again begins: the `attempt`th of at most `of`, over
// `cvs` CVs.
struct RetryStarting {
    LinkPass pass = LinkPass::Reading;
    int attempt = 0;
    int of = 0;
    int cvs = 0;
};
// Before a retried CV, the bytes that were waiting in the input queue (a late tail of an
// earlier reply) were read and dropped.
struct Drained {
    int bytes = 0;
};
// The fast pace met something unexpected at `cv`: the rest of the transfer runs at the
// fixed 100 ms, beginning with that CV again.
struct PaceFallback {
    int cv = 0;
    PaceFallbackReason why = PaceFallbackReason::Incomplete;
};
}  // namespace Event

using SessionEvent =
    std::variant<Event::ProbeStarted, Event::PortOpened, Event::Exchanged, Event::ProbeAnswered,
                 Event::AccessBegins, Event::CvStarting, Event::CvRead, Event::CvWritten,
                 Event::CvFailed, Event::RetryStarting, Event::Drained, Event::PaceFallback>;
using SessionSink = std::function<void(const SessionEvent&)>;
