// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One access to the controller: the session owns the open port (closed by its destructor
// at the latest), probes once, then goes through sets of CVs, one pass of reads or writes
// at a time. It asks its stop token before each CV, so never between "d" and its value,
// and tells everything it does as typed events to its listeners. What a job makes of the
// passes (retries, the checks between a read and a write, the history) is the tasks'.
// Nothing here knows a window or a terminal, and nothing here speaks German.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "core/cv_image.h"
#include "link/exchange.h"
#include "link/pause.h"
#include "link/port_diagnosis.h"
#include "link/serial_facility.h"
#include "link/session_events.h"

// What the probe found.
struct ProbeResult {
    std::string portName;
    std::int32_t port = 0;  // the number the open gave; 0 when it failed
    Failure openError;      // why, when port is 0
    bool found = false;     // the reply held both markers
    std::string reply;      // of the probe command, when the port opened; bytes as they came
    // Why the port would not open and what helps, where the session could find out.
    std::optional<PortDiagnosis> diagnosis;
};

enum class TransferStatus {
    PortNotOpened,
    NoController,  // the port opened, but the probe's reply held no markers
    Done,          // every CV asked for was gone through (each may still have failed)
    Stopped,       // the stop token ended it before the next CV
    LineLost,      // the device hung up or vanished (only where the session was told to notice)
};

struct TransferResult {
    TransferStatus status = TransferStatus::PortNotOpened;
    ProbeResult probe;
    std::vector<int> failedCvs;  // in the order they were handled
    int cvsAsked = 0;            // over all passes
    int cvsDone = 0;             // handled before the end or a stop
    int cvsWritten = 0;          // of those, in a write pass
    int lastCv = -1;             // the last CV handled, -1 for none
    // The CVs whose "d" and value went out, over all passes: only these can hold another
    // value than before.
    std::bitset<CvCount> valueSent;
    // Where a lost line ended a pass: that pass's CVs in order, and what the pass did.
    std::vector<int> cutPass;
    LinkPass cutPassKind = LinkPass::Reading;
    // The CVs of a write whose verify showed that CV with another value than the one
    // written: what the controller holds instead (its last verify; a later pass that gets
    // the CV right takes it out).
    struct NotTaken {
        int cv = 0;
        int written = 0;
        int held = 0;
    };
    std::vector<NotTaken> notTaken;

    // The probe found the controller, so the CVs were gone through (maybe not all).
    bool Reached() const { return probe.found; }
    bool Stopped() const { return status == TransferStatus::Stopped; }
    bool LineLost() const { return status == TransferStatus::LineLost; }
    // The failures as the report's summary counts them: one for a port that did not open
    // or a controller that did not answer, else one per failed CV.
    int ErrorCount() const { return Reached() ? static_cast<int>(failedCvs.size()) : 1; }
    // Of a write's failed CVs, those it never wrote: the controller did not show them and
    // their old value in any pass, so they still hold that value.
    std::vector<int> UnwrittenCvs() const;
};

// Finds out why a port would not open (DiagnosePort on this machine).
using PortDiagnoser =
    std::function<PortDiagnosis(const std::string& portName, const Failure& error)>;

// A pass that asks failed CVs again: the `attempt`th of at most `of`.
struct RetryPass {
    int attempt = 1;
    int of = 1;
};

class TransferSession {
  public:
    // `sink`, when given, is the first listener.
    TransferSession(SerialFacility& serial, PauseFacility& pause, SessionSink sink = {},
                    LineSettings line = kControllerLine);
    ~TransferSession();
    TransferSession(const TransferSession&) = delete;
    TransferSession& operator=(const TransferSession&) = delete;

    // Every listener hears every event, in the order they began to listen: the front end's
    // report and progress, and beside them whatever a job keeps of the transfer (the
    // history), each without knowing of the others.
    using ListenerId = int;
    ListenerId Listen(SessionSink listener);
    void StopListening(ListenerId id);

    // Opens the port and asks for CV 0 once. The port stays open when it opened.
    const ProbeResult& Probe(const std::string& portName);
    // The probe, then the opening of a read or a write; gives whether the controller was
    // found, so that passes go through CVs.
    bool Begin(const std::string& portName, TransferKind kind);

    // One pass of reads: the CVs (0..127, others skipped) into the image, a CV whose reply
    // is accepted takes the value it shows, a failed one keeps its old value. Gives the CVs
    // that failed. With `retry`, the pass asks CVs that failed before again: it says so
    // first (Event::RetryStarting), drains the input queue before each CV, and the CVs a
    // stop kept it from reaching count as failed still.
    std::vector<int> Read(const std::vector<int>& cvs, CvImage& image, std::stop_token stop = {},
                          std::optional<RetryPass> retry = {});
    // One pass of writes of the CVs of the image, each with its verify, `retry` as for Read.
    // A CV gets "d" and its value only right after the reply to its number showed it with
    // a value (the value it is about to lose, told in Event::CvWritten); any other reply
    // leaves it unwritten in this pass and failed (CvFailure::NotShown). Gives the failed
    // CVs.
    std::vector<int> Write(const std::vector<int>& cvs, const CvImage& image,
                           std::stop_token stop = {}, std::optional<RetryPass> retry = {});

    // One CV's value on the open port, without a pass: one exchange in the report, no
    // progress and no failure counted. None when the controller was not found, the
    // transfer has ended, or the reply did not show the CV.
    std::optional<int> Look(int cv);

    // The controller was found and nothing has ended the passes: a pass goes through CVs.
    bool Going() const { return result_.probe.found && !Stopped() && !LineLost(); }
    // A pass has met the stop: no further pass goes through CVs.
    bool Stopped() const { return result_.status == TransferStatus::Stopped; }
    bool LineLost() const { return result_.status == TransferStatus::LineLost; }
    // Ends the passes as soon as the port says the device hung up or is gone, instead of
    // asking every CV left of a line that is dead. Off by default, so a session on its own
    // asks every CV; every task of both front ends turns it on.
    void EndOnLineLoss(bool on) { endOnLineLoss_ = on; }
    // The fast pace (off by default): each exchange of a pass ends as soon as its reply is
    // complete (FastExchange) instead of after the fixed 100 ms. The probe keeps the fixed
    // pause. Anything unexpected (a reply incomplete after 100 ms, one for another CV,
    // bytes behind or before a reply, a failed verify) switches the rest of the transfer
    // to the fixed pause, says so once (Event::PaceFallback) and does that CV again there.
    void UseFastPace(bool on) { fast_ = on; }
    // Looks for the cause when the port does not open, so that the report can name it. The
    // window asks; without a diagnoser the report says only "nicht gefunden...".
    void DiagnoseFailedOpen(PortDiagnoser diagnoser) { diagnoser_ = std::move(diagnoser); }

    // Closes the port and gives the outcome; the failed CVs are the caller's to fill in,
    // since only it knows which passes cured which.
    TransferResult Finish();

  private:
    template <typename OneCv>
    int Pass(LinkPass pass, const std::vector<int>& cvs, std::stop_token stop, OneCv oneCv);
    template <typename OneCv>
    std::vector<int> OnePass(LinkPass pass, const std::vector<int>& cvs, std::stop_token stop,
                             std::optional<RetryPass> retry, OneCv oneCv);
    // A CV's number sent and its reply read, with what makes the fast pace give way.
    struct CvReply {
        FastReply reply;
        ReplyFields fields;
        std::optional<PaceFallbackReason> trouble;
    };
    CvReply AskCv(int cv);
    void FallBackAndDrain(int cv, PaceFallbackReason why);
    void ReadCv(int cv, CvImage& image, std::vector<int>& failed);
    void WriteCv(int cv, const CvImage& image, std::vector<int>& failed);
    // Tells the CV written, and keeps what the controller showed where its verify found
    // another value (notTaken).
    void EmitWritten(const Event::CvWritten& written);
    // Reads and drops what waits in the input queue; gives how many bytes that was.
    int Drain();
    ExchangeReply Send(const std::string& command);
    // An exchange at the pace of the moment; at the fixed pause it is always complete.
    FastReply SendPaced(const std::string& command, ReplyEnd end);
    // "d": the transfer's first at the fixed pause, to learn its reply; the later ones at
    // the fast pace end when that many bytes have come again.
    FastReply SendEdit();
    // In the fast pace: bytes wait before a CV's first command, which no reply of ours
    // can explain.
    bool WaitingBeforeCommand();
    void FallBack(int cv, PaceFallbackReason why);
    void Emit(const SessionEvent& event) const {
        for (const auto& listener : listeners_) listener.second(event);
    }
    void Close();

    SerialFacility& serial_;
    PauseFacility& pause_;
    std::vector<std::pair<ListenerId, SessionSink>> listeners_;
    ListenerId nextListener_ = 1;
    LineSettings line_;
    bool endOnLineLoss_ = false;
    bool fast_ = false;     // chosen for the transfer
    bool fastNow_ = false;  // still fast: no fallback yet
    FastTiming fastTiming_;
    std::size_t editReply_ = 0;  // the length of the reply to "d", once learned
    PortDiagnoser diagnoser_;
    std::int32_t port_ = 0;
    TransferResult result_;
};

// All CVs: 0..127.
std::vector<int> AllCvs();
