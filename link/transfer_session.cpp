// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transfer_session.h"

#include <algorithm>
#include <optional>

namespace {

CvFailure FailureOf(const ExchangeReply& reply, ReplyProblem problem) {
    if (reply.text.empty()) return CvFailure::NoReply;
    switch (problem) {
        case ReplyProblem::NoMarkers:
            return CvFailure::NoMarkers;
        case ReplyProblem::OtherCv:
            return CvFailure::OtherCv;
        case ReplyProblem::ValueOutOfRange:
            return CvFailure::ValueOutOfRange;
        case ReplyProblem::OtherValue:
        case ReplyProblem::None:
            break;
    }
    return CvFailure::VerifyMismatch;
}

// What makes the fast pace give way after a reply to a number command, if anything.
std::optional<PaceFallbackReason> FastTrouble(FastOutcome outcome, ReplyProblem problem) {
    if (outcome == FastOutcome::Incomplete) return PaceFallbackReason::Incomplete;
    if (problem == ReplyProblem::OtherCv) return PaceFallbackReason::OtherCv;
    if (outcome == FastOutcome::TrailingBytes) return PaceFallbackReason::TrailingBytes;
    return std::nullopt;
}

// Only CVs the image holds can be sent: a number outside it names nothing the
// controller keeps.
std::vector<int> ValidCvs(const std::vector<int>& cvs) {
    std::vector<int> valid;
    std::copy_if(cvs.begin(), cvs.end(), std::back_inserter(valid), CvImage::InRange);
    return valid;
}

}  // namespace

TransferSession::TransferSession(SerialFacility& serial, PauseFacility& pause, SessionSink sink,
                                 LineSettings line)
    : serial_(serial), pause_(pause), line_(line), fastTiming_(FastTimingOf(line)) {
    if (sink) Listen(std::move(sink));
}

TransferSession::~TransferSession() { Close(); }

TransferSession::ListenerId TransferSession::Listen(SessionSink listener) {
    const ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void TransferSession::StopListening(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& listener) { return listener.first == id; });
}

void TransferSession::Close() {
    if (port_ == 0) return;
    serial_.SerialClose(port_);
    port_ = 0;
}

ExchangeReply TransferSession::Send(const std::string& command) {
    ExchangeReply reply = Exchange(serial_, pause_, port_, command);
    Emit(Event::Exchanged{command, reply.received, reply.text});
    return reply;
}

FastReply TransferSession::SendPaced(const std::string& command, ReplyEnd end) {
    if (!fastNow_) return {Send(command), FastOutcome::Complete};
    FastReply fast = FastExchange(serial_, pause_, port_, command, end, fastTiming_, editReply_);
    Emit(Event::Exchanged{command, fast.reply.received, fast.reply.text});
    return fast;
}

FastReply TransferSession::SendEdit() {
    if (!fastNow_ || editReply_ > 0) return SendPaced("d", ReplyEnd::Learned);
    // Learned at the safe pace: all the controller says to "d" is in after the 100 ms.
    FastReply safe{Send("d"), FastOutcome::Complete};
    editReply_ = safe.reply.text.size();
    return safe;
}

bool TransferSession::WaitingBeforeCommand() {
    return fastNow_ && serial_.SerialWaiting(port_) > 0;
}

void TransferSession::FallBack(int cv, PaceFallbackReason why) {
    if (!fastNow_) return;
    fastNow_ = false;
    Emit(Event::PaceFallback{cv, why});
}

const ProbeResult& TransferSession::Probe(const std::string& portName) {
    ProbeResult& probe = result_.probe;
    probe = ProbeResult{};
    probe.portName = portName;
    Emit(Event::ProbeStarted{portName});
    port_ = serial_.SerialOpen(portName, line_);
    probe.port = port_;
    std::optional<PortDiagnosis> diagnosis;
    if (port_ == 0) {
        probe.openError = serial_.LastOpenError().value_or(Failure{});
        if (diagnoser_) diagnosis = diagnoser_(portName, probe.openError);
    }
    probe.diagnosis = diagnosis;
    Emit(Event::PortOpened{portName, port_, probe.openError, std::move(diagnosis)});
    if (port_ == 0) return probe;
    probe.reply = Send(kProbeCommand).text;
    const MarkerPositions markers = FindMarkers(probe.reply);
    probe.found = !probe.reply.empty() && markers.cv != 0 && markers.dez != 0;
    Emit(Event::ProbeAnswered{probe.reply, markers, probe.found});
    return probe;
}

bool TransferSession::Begin(const std::string& portName, TransferKind kind) {
    fastNow_ = fast_;
    editReply_ = 0;
    Probe(portName);
    Emit(Event::AccessBegins{kind, portName, result_.probe.port, port_ != 0});
    return result_.probe.found;
}

template <typename OneCv>
int TransferSession::Pass(LinkPass pass, const std::vector<int>& asked, std::stop_token stop,
                          OneCv oneCv) {
    if (!result_.probe.found || result_.status == TransferStatus::Stopped ||
        result_.status == TransferStatus::LineLost)
        return 0;
    const std::vector<int> cvs = ValidCvs(asked);
    const int total = static_cast<int>(cvs.size());
    result_.cvsAsked += total;
    int done = 0;
    for (const int cv : cvs) {
        if (stop.stop_requested()) {
            result_.status = TransferStatus::Stopped;
            return done;
        }
        if (endOnLineLoss_ && serial_.SerialLineLost(port_)) {
            result_.status = TransferStatus::LineLost;
            result_.cutPass = cvs;
            result_.cutPassKind = pass;
            return done;
        }
        Emit(Event::CvStarting{pass, done, total, cv});
        oneCv(cv);
        ++done;
        ++result_.cvsDone;
        if (pass == LinkPass::Writing) ++result_.cvsWritten;
        result_.lastCv = cv;
    }
    return done;
}

std::optional<int> TransferSession::Look(int cv) {
    if (!result_.probe.found || Stopped() || LineLost() || !CvImage::InRange(cv)) return {};
    // At the pace of the passes, falling back as a read does.
    CvReply asked = AskCv(cv);
    while (asked.trouble) {
        FallBackAndDrain(cv, *asked.trouble);
        asked = AskCv(cv);
    }
    if (!asked.fields.ok) return {};
    return asked.fields.value;
}

int TransferSession::Drain() {
    // Bounded like a reply, so a babbling line cannot hold the retry forever.
    constexpr int kMaxDrained = 64 * 1024;
    int bytes = 0;
    while (bytes < kMaxDrained && serial_.SerialWaiting(port_) > 0) {
        char byte = 0;
        if (serial_.SerialRead(port_, &byte, 1) != 1) break;
        ++bytes;
    }
    return bytes;
}

template <typename OneCv>
std::vector<int> TransferSession::OnePass(LinkPass pass, const std::vector<int>& cvs,
                                          std::stop_token stop, std::optional<RetryPass> retry,
                                          OneCv oneCv) {
    if (retry && Going())
        Emit(Event::RetryStarting{pass, retry->attempt, retry->of, static_cast<int>(cvs.size())});
    std::vector<int> failed;
    const int done = Pass(pass, cvs, stop, [&](int cv) {
        // A reply that came too late for its own exchange would open this one.
        if (retry) Emit(Event::Drained{Drain()});
        oneCv(cv, failed);
    });
    // A retry pass that was stopped has not cured the CVs it did not reach.
    if (retry) failed.insert(failed.end(), cvs.begin() + done, cvs.end());
    return failed;
}

std::vector<int> TransferSession::Read(const std::vector<int>& cvs, CvImage& image,
                                       std::stop_token stop, std::optional<RetryPass> retry) {
    return OnePass(LinkPass::Reading, cvs, stop, retry,
                   [&](int cv, std::vector<int>& failed) { ReadCv(cv, image, failed); });
}

std::vector<int> TransferSession::Write(const std::vector<int>& cvs, const CvImage& image,
                                        std::stop_token stop, std::optional<RetryPass> retry) {
    return OnePass(LinkPass::Writing, cvs, stop, retry,
                   [&](int cv, std::vector<int>& failed) { WriteCv(cv, image, failed); });
}

TransferSession::CvReply TransferSession::AskCv(int cv) {
    CvReply asked;
    if (WaitingBeforeCommand()) {
        asked.trouble = PaceFallbackReason::WaitingBytes;
        return asked;
    }
    const bool fast = fastNow_;
    asked.reply = SendPaced(NumberCommand(cv), ReplyEnd::CvLine);
    asked.fields = ParseReadReply(asked.reply.reply.text, cv);
    if (fast) asked.trouble = FastTrouble(asked.reply.outcome, asked.fields.problem);
    return asked;
}

void TransferSession::FallBackAndDrain(int cv, PaceFallbackReason why) {
    FallBack(cv, why);
    // The CV goes once more at the fixed pause, with whatever the fast exchange left gone.
    Emit(Event::Drained{Drain()});
}

void TransferSession::ReadCv(int cv, CvImage& image, std::vector<int>& failed) {
    CvReply asked = AskCv(cv);
    while (asked.trouble) {
        FallBackAndDrain(cv, *asked.trouble);
        asked = AskCv(cv);
    }
    if (asked.fields.ok) {
        image.Store(cv, asked.fields.value);
        Emit(Event::CvRead{cv, asked.fields.value});
    } else {
        failed.push_back(cv);
        Emit(Event::CvFailed{cv, LinkPass::Reading,
                             FailureOf(asked.reply.reply, asked.fields.problem)});
    }
}

void TransferSession::WriteCv(int cv, const CvImage& image, std::vector<int>& failed) {
    const int value = image.Read(cv);
    // What the CV held before this write: only the first attempt can tell, since an attempt
    // that got as far as the value has already changed it.
    std::optional<int> before;
    bool changed = false;
    // An attempt at the fast pace that sent the value and then gave way: what it wrote and
    // what its verify showed, should the CV not show itself again.
    std::optional<Event::CvWritten> tried;
    CvFailure triedWhy = CvFailure::VerifyMismatch;
    for (;;) {
        const bool fast = fastNow_;
        // The controller answers the CV's number by showing it: that is the value the
        // write is about to replace.
        const CvReply shown = AskCv(cv);
        if (shown.fields.ok && !changed) before = shown.fields.value;
        if (shown.trouble) {
            // Nothing sent yet that must be finished: again from the CV's number.
            FallBackAndDrain(cv, *shown.trouble);
            continue;
        }
        if (!shown.fields.ok) {
            // Seen before written: a reply that did not show this CV and its value may mean
            // that another CV is selected, or leaves the value about to be replaced unknown.
            // Either way "d" and the value could destroy what nobody can put back.
            if (tried) {
                // Written already, its old value known: the fast attempt's verify stands.
                EmitWritten(*tried);
                if (!tried->verified) {
                    failed.push_back(cv);
                    Emit(Event::CvFailed{cv, LinkPass::Writing, triedWhy});
                }
                return;
            }
            failed.push_back(cv);
            Emit(Event::CvFailed{cv, LinkPass::Writing, CvFailure::NotShown});
            return;
        }
        // After "d" the controller takes the next number as the value, so the value always
        // follows; a "d" that went wrong only slows the rest down.
        std::optional<PaceFallbackReason> trouble;
        if (SendEdit().outcome != FastOutcome::Complete) {
            trouble = PaceFallbackReason::Incomplete;
            FallBack(cv, *trouble);
        }
        const FastReply reply = SendPaced(NumberCommand(value), ReplyEnd::CvLine);
        changed = true;
        result_.valueSent.set(static_cast<std::size_t>(cv));
        const ReplyFields verify = ParseWriteReply(reply.reply.text, cv, value);
        const Event::CvWritten written{cv, value, before, verify.ok, verify.number, verify.value};
        if (fast && !trouble) trouble = FastTrouble(reply.outcome, verify.problem);
        if (fast && !trouble && !verify.ok) trouble = PaceFallbackReason::VerifyFailed;
        if (!fast || !trouble) {
            EmitWritten(written);
            if (!verify.ok) {
                failed.push_back(cv);
                Emit(
                    Event::CvFailed{cv, LinkPass::Writing, FailureOf(reply.reply, verify.problem)});
            }
            return;
        }
        tried = written;
        triedWhy = FailureOf(reply.reply, verify.problem);
        FallBackAndDrain(cv, *trouble);
    }
}

void TransferSession::EmitWritten(const Event::CvWritten& written) {
    Emit(written);
    auto& notTaken = result_.notTaken;
    std::erase_if(notTaken, [&](const TransferResult::NotTaken& n) { return n.cv == written.cv; });
    // Only a verify that showed this CV with a byte tells what the controller holds.
    if (!written.verified && written.shownCv == written.cv && written.shownValue >= 0 &&
        written.shownValue <= 255)
        notTaken.push_back({written.cv, written.value, written.shownValue});
}

TransferResult TransferSession::Finish() {
    Close();
    if (result_.probe.port == 0)
        result_.status = TransferStatus::PortNotOpened;
    else if (!result_.probe.found)
        result_.status = TransferStatus::NoController;
    else if (result_.status != TransferStatus::Stopped &&
             result_.status != TransferStatus::LineLost)
        result_.status = TransferStatus::Done;
    return result_;
}

std::vector<int> TransferResult::UnwrittenCvs() const {
    std::vector<int> unwritten;
    for (const int cv : failedCvs)
        if (CvImage::InRange(cv) && !valueSent.test(static_cast<std::size_t>(cv)))
            unwritten.push_back(cv);
    return unwritten;
}

std::vector<int> AllCvs() {
    std::vector<int> cvs(CvCount);
    for (int i = 0; i < CvCount; ++i) cvs[static_cast<std::size_t>(i)] = i;
    return cvs;
}
