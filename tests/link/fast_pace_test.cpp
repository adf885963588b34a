// SPDX-License-Identifier: GPL-3.0-or-later
// The fast pace: when a reply counts as complete, and that a transfer at the fast pace
// gives the CVs and verify results of the 100 ms pace, falling back to it on a controller
// that answers late, in two parts, with bytes behind its reply or for another CV. Runs on
// a line whose time only the pause moves, so a whole transfer takes no real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "link/report_formatter.h"
#include "link/transfer_session.h"
#include "one_pass.h"
#include "paced_line.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// A fault from the `from`th command on; `gapMs` for Fault::Split.
FaultPlan Faulty(Fault fault, int from = 1, int gapMs = 0) {
    FaultPlan plan;
    plan.fault = fault;
    plan.faultFrom = from;
    plan.splitGapMs = gapMs;
    return plan;
}

std::vector<int> Values(const CvImage& image) {
    std::vector<int> values;
    for (int cv = 0; cv < CvCount; ++cv) values.push_back(image.Read(cv));
    return values;
}

double Ms(microseconds t) { return static_cast<double>(t.count()) / 1000.0; }

TEST(CvLineComplete, NeedsBothMarkersAndTheLineFeedAfterTheValueField) {
    const struct {
        const char* reply;
        bool complete;
    } cases[] = {
        {"CV:005 Dez:017 Hex:11 Bin:00010001\r\n", true},
        {"CV:005 Dez:017 Hex:11 Bin:00010001\r\n> ", true},  // what follows is told apart
        {"Wert fuer 005 eingeben\r\nCV:005 Dez:017\r\n", true},
        {"CV:005 Dez:017 Hex:11 Bin:00010001\r", false},  // the line feed is still to come
        {"CV:005 Dez:017", false},                        // as the first part of a split line
        {" Bin:00010001\r\nCV:006 Dez:023", false},       // an earlier line's end counts not
        {"Dez:017\r\nCV:005", false},
        {"Nr 005 Wert 017\r\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CvLineComplete(c.reply), c.complete) << c.reply;
}

TEST(FastTiming, CountsCharacterTimesOfTheLine) {
    const FastTiming t = FastTimingOf(kControllerLine);
    EXPECT_EQ(t.character, microseconds(1041));  // 10 bits at 9600 baud
    EXPECT_EQ(t.quiet, 5 * t.character);
    EXPECT_EQ(t.watch, 3 * t.character);
    LineSettings slow = kControllerLine;
    slow.baud = 1200;
    slow.parity = LineSettings::Parity::Even;
    EXPECT_EQ(FastTimingOf(slow).character, microseconds(9166));  // 11 bits at 1200 baud
}

// One exchange on the paced line: how it ends, what it took, and when.
TEST(FastExchange, EndsWhenTheReplyIsCompleteAndNeverAfterThePause) {
    const std::string line = ShowText(5, 17);
    const double byteMs = 1000.0 * 10 / 9600;
    const double lineMs = static_cast<double>(line.size()) * byteMs;
    const double prompt = 24 * byteMs;  // "Wert fuer 005 eingeben\r\n"
    const FastTiming timing = FastTimingOf(kControllerLine);
    const struct Case {
        const char* what;
        FaultPlan plan;
        std::string command;
        ReplyEnd end;
        FastOutcome outcome;
        std::string text;
        double fromMs, toMs;  // when the exchange may end
    } cases[] = {
        {"whole line",
         {},
         "005\r",
         ReplyEnd::CvLine,
         FastOutcome::Complete,
         line,
         lineMs + Ms(timing.watch),
         lineMs + Ms(timing.watch) + 1},
        {"split after the value field", Faulty(Fault::Split, 1, 30), "005\r", ReplyEnd::CvLine,
         FastOutcome::Complete, line, lineMs + 30, lineMs + 30 + Ms(timing.watch) + 1},
        {"trailing prompt", Faulty(Fault::Trailing), "005\r", ReplyEnd::CvLine,
         FastOutcome::TrailingBytes, line, lineMs, lineMs + Ms(timing.watch) + 1},
        {"free text ends on a quiet line",
         {},
         "d",
         ReplyEnd::Quiet,
         FastOutcome::Complete,
         "Wert fuer 000 eingeben\r\n",
         prompt + Ms(timing.quiet),
         prompt + Ms(timing.quiet) + 1},
        {"late", Faulty(Fault::Late), "005\r", ReplyEnd::CvLine, FastOutcome::Incomplete, "", 100,
         101},
        {"silent free text", Faulty(Fault::Silent), "d", ReplyEnd::Quiet, FastOutcome::Incomplete,
         "", 100, 101},
        {"no markers", Faulty(Fault::NoMarkers), "005\r", ReplyEnd::CvLine, FastOutcome::Incomplete,
         "Nr 005 Wert 017\r\n", 100, 101},
        {"split beyond the pause", Faulty(Fault::Split, 1, 90), "005\r", ReplyEnd::CvLine,
         FastOutcome::Incomplete, line.substr(0, 14), 100, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacedLine paced(c.plan);
        paced.model.cvs.Store(5, 17);
        const std::int32_t port = paced.SerialOpen("COM1", kControllerLine);
        const FastReply fast = FastExchange(paced, paced, port, c.command, ReplyEnd(c.end), timing);
        EXPECT_EQ(fast.outcome, c.outcome);
        EXPECT_EQ(fast.reply.text, c.text);
        // "N Bytes empfangen" counts what was taken when the exchange ended.
        EXPECT_EQ(fast.reply.received, static_cast<int>(c.text.size()));
        EXPECT_GE(Ms(paced.Elapsed()), c.fromMs);
        EXPECT_LE(Ms(paced.Elapsed()), c.toMs);
        EXPECT_EQ(paced.pauses, 0);
    }
}

// The reply to "d" as the transfer learned it: done when as many bytes have come again,
// with no quiet gap to wait for.
TEST(FastExchange, ALearnedReplyEndsWithItsLastByte) {
    const double byteMs = 1000.0 * 10 / 9600;
    const std::string prompt = "Wert fuer 000 eingeben\r\n";
    const double promptMs = static_cast<double>(prompt.size()) * byteMs;
    const FastTiming timing = FastTimingOf(kControllerLine);
    {
        PacedLine paced(FaultPlan{});
        const std::int32_t port = paced.SerialOpen("COM1", kControllerLine);
        const FastReply fast =
            FastExchange(paced, paced, port, "d", ReplyEnd::Learned, timing, prompt.size());
        EXPECT_EQ(fast.outcome, FastOutcome::Complete);
        EXPECT_EQ(fast.reply.text, prompt);
        EXPECT_GE(Ms(paced.Elapsed()), promptMs);
        EXPECT_LT(Ms(paced.Elapsed()), promptMs + Ms(timing.quiet)) << "it waited for quiet";
    }
    {
        // A shorter reply than the one learned is not it: the exchange waits the 100 ms out.
        PacedLine paced(FaultPlan{});
        const std::int32_t port = paced.SerialOpen("COM1", kControllerLine);
        const FastReply fast =
            FastExchange(paced, paced, port, "d", ReplyEnd::Learned, timing, prompt.size() + 5);
        EXPECT_EQ(fast.outcome, FastOutcome::Incomplete);
        EXPECT_EQ(fast.reply.text, prompt);
        EXPECT_GE(Ms(paced.Elapsed()), 100.0);
    }
}

// A transfer on its own paced line, at one pace or the other.
struct PacedRun {
    PacedRun(const FaultPlan& plan, bool fast) : line(plan) {
        for (int i = 0; i < CvCount; ++i) line.model.cvs.Store(i, (i * 7 + 3) & 0xFF);
        session.UseFastPace(fast);
    }
    std::vector<Event::PaceFallback> Fallbacks() const {
        std::vector<Event::PaceFallback> out;
        for (const SessionEvent& e : events)
            if (const auto* f = std::get_if<Event::PaceFallback>(&e)) out.push_back(*f);
        return out;
    }
    std::vector<std::string> Lines() const {
        ReportBuilder report;
        for (const SessionEvent& e : events) report.Add(e);
        return report.Lines();
    }
    PacedLine line;
    std::vector<SessionEvent> events;
    TransferSession session{line, line, [this](const SessionEvent& e) { events.push_back(e); }};
};

struct FaultCase {
    const char* what;
    FaultPlan plan;
    std::optional<PaceFallbackReason> fallback;  // at the first CV, or none
    bool sameOutcome;  // the 100 ms pace ends with the very same CVs and failures
};

// The wire's limit: every byte of the commands and replies at 960 bytes a second, plus the
// probe's 100 ms.
double WireMs(const std::vector<SessionEvent>& events) {
    double bytes = 0;
    bool probe = true;
    for (const SessionEvent& e : events) {
        const auto* x = std::get_if<Event::Exchanged>(&e);
        if (!x) continue;
        if (!probe) bytes += static_cast<double>(x->command.size() + x->reply.size());
        probe = false;
    }
    return 100 + bytes * 1000.0 / 960.0;
}

TEST(FastPace, AReadGivesTheCvsOfTheFixedPauseAndFallsBackWhereItMust) {
    using R = PaceFallbackReason;
    // From the second command on, so the probe finds the controller.
    const FaultCase cases[] = {
        {"clean", {}, std::nullopt, true},
        {"split, second part in time", Faulty(Fault::Split, 2, 30), std::nullopt, true},
        // Lines that take 127 ms: the 100 ms pace falls behind the controller too, and the two
        // paces lose track at different CVs.
        {"split beyond the pause", Faulty(Fault::Split, 2, 90), R::Incomplete, false},
        {"trailing prompt", Faulty(Fault::Trailing, 2), R::TrailingBytes, true},
        {"wrong CV", Faulty(Fault::WrongCv, 2), R::OtherCv, true},
        {"no markers", Faulty(Fault::NoMarkers, 2), R::Incomplete, true},
        {"out of range", Faulty(Fault::OutOfRange, 2), std::nullopt, true},
        // The 100 ms pace takes each late reply for the next CV; the fast one, having
        // waited for CV 0 twice, gets CV 0 right and fails the rest the same way.
        {"late", Faulty(Fault::Late, 2), R::Incomplete, false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        PacedRun slow(c.plan, false), fast(c.plan, true);
        CvImage slowImage, fastImage;
        const TransferResult s = ReadOnce(slow.session, "COM1", AllCvs(), slowImage);
        const TransferResult f = ReadOnce(fast.session, "COM1", AllCvs(), fastImage);
        ASSERT_TRUE(f.Reached());
        if (c.sameOutcome) {
            EXPECT_EQ(f.failedCvs, s.failedCvs);
            EXPECT_EQ(Values(fastImage), Values(slowImage));
        }
        // Whatever the fast pace calls read holds the controller's value.
        for (int cv = 0; cv < CvCount; ++cv) {
            const bool failed =
                std::find(f.failedCvs.begin(), f.failedCvs.end(), cv) != f.failedCvs.end();
            if (!failed) {
                EXPECT_EQ(fastImage.Read(cv), fast.line.model.cvs.Read(cv)) << cv;
            }
        }
        const auto fallbacks = fast.Fallbacks();
        ASSERT_EQ(fallbacks.size(), c.fallback ? 1u : 0u);
        if (c.fallback) {
            EXPECT_EQ(fallbacks[0].cv, 0);
            EXPECT_EQ(fallbacks[0].why, *c.fallback);
            // The rest goes at 100 ms: CV 0 again and the 127 after it, besides the probe.
            EXPECT_EQ(fast.line.pauses, 1 + 128);
        } else {
            EXPECT_EQ(fast.line.pauses, 1);  // the probe alone
        }
        // The report of the 100 ms pace is untouched by the choice: it is made as ever.
        EXPECT_EQ(slow.Lines().size(), 14u + 256u);
        if (!c.fallback && c.sameOutcome && c.plan.fault == Fault::None) {
            EXPECT_EQ(fast.Lines(), slow.Lines());
            const double fastMs = Ms(fast.line.Elapsed());
            EXPECT_LT(fastMs, 1.1 * WireMs(fast.events));
            EXPECT_GT(Ms(slow.line.Elapsed()) / fastMs, 2.2);
        }
    }
}

TEST(FastPace, AWriteVerifiesLikeTheFixedPauseAndKeepsWhatEachCvHeldBefore) {
    using R = PaceFallbackReason;
    const FaultCase cases[] = {
        {"clean", {}, std::nullopt, true},
        {"split, second part in time", Faulty(Fault::Split, 2, 30), std::nullopt, true},
        {"trailing prompt", Faulty(Fault::Trailing, 2), R::TrailingBytes, true},
        {"wrong CV", Faulty(Fault::WrongCv, 2), R::OtherCv, true},
        {"verify shows another value", Faulty(Fault::KeepsValue, 2), R::VerifyFailed, true},
        // No old value a CV can hold: neither pace writes, and nothing makes the fast one
        // give way.
        {"selection shows no byte", Faulty(Fault::OutOfRange, 2), std::nullopt, true},
    };
    CvImage wanted;
    for (int i = 0; i < CvCount; ++i) wanted.Store(i, (i * 5 + 1) & 0xFF);
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        PacedRun slow(c.plan, false), fast(c.plan, true);
        const TransferResult s = WriteOnce(slow.session, "COM1", AllCvs(), wanted);
        const TransferResult f = WriteOnce(fast.session, "COM1", AllCvs(), wanted);
        EXPECT_EQ(f.failedCvs, s.failedCvs);
        EXPECT_EQ(Values(fast.line.model.cvs), Values(slow.line.model.cvs));
        // One CvWritten per CV, and "before" is what the CV held before the first attempt,
        // not the value an attempt that fell back had already stored.
        std::vector<std::tuple<int, std::optional<int>, bool>> slowWritten, fastWritten;
        for (const auto* run : {&slow, &fast})
            for (const SessionEvent& e : run->events)
                if (const auto* w = std::get_if<Event::CvWritten>(&e))
                    (run == &slow ? slowWritten : fastWritten)
                        .emplace_back(w->cv, w->before, w->verified);
        EXPECT_EQ(fastWritten, slowWritten);
        const auto fallbacks = fast.Fallbacks();
        ASSERT_EQ(fallbacks.size(), c.fallback ? 1u : 0u);
        if (c.fallback) {
            EXPECT_EQ(fallbacks[0].cv, 0);
            EXPECT_EQ(fallbacks[0].why, *c.fallback);
        } else {
            EXPECT_EQ(fast.Lines(), slow.Lines());
            // The probe, and the first "d", whose reply the later ones are known by (where
            // a CV was written at all).
            EXPECT_EQ(fast.line.pauses, s.valueSent.any() ? 2 : 1);
            if (c.plan.fault == Fault::None) {
                const double fastMs = Ms(fast.line.Elapsed());
                EXPECT_LT(fastMs, 1.1 * WireMs(fast.events));
                EXPECT_GT(Ms(slow.line.Elapsed()) / fastMs, 2.5);
            }
        }
    }
}

TEST(FastPace, BytesWaitingBeforeACommandSendThatCvRoundAtTheFixedPause) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        PacedRun fast({}, true);
        // A tail that comes in from nowhere as CV 40 is about to be asked.
        TransferSession session(fast.line, fast.line, [&fast](const SessionEvent& e) {
            fast.events.push_back(e);
            if (const auto* s = std::get_if<Event::CvStarting>(&e); s && s->cv == 40)
                fast.line.Arrive("Dez:9");
        });
        session.UseFastPace(true);
        CvImage image;
        for (int i = 0; i < CvCount; ++i) image.Store(i, i);
        const TransferResult result = write ? WriteOnce(session, "COM1", AllCvs(), image)
                                            : ReadOnce(session, "COM1", AllCvs(), image);
        EXPECT_TRUE(result.failedCvs.empty());
        const auto fallbacks = fast.Fallbacks();
        ASSERT_EQ(fallbacks.size(), 1u);
        EXPECT_EQ(fallbacks[0].cv, 40);
        EXPECT_EQ(fallbacks[0].why, PaceFallbackReason::WaitingBytes);
        // The report says it once, then the tail is drained and CV 40 goes at 100 ms.
        const std::vector<std::string> lines = fast.Lines();
        const auto at = std::find(lines.begin(), lines.end(),
                                  "Schneller Takt aus: vor der Abfrage von CV 40 warteten noch "
                                  "Bytes; weiter mit 100 ms");
        ASSERT_NE(at, lines.end());
        EXPECT_EQ(*(at + 1), "Eingang geleert: 5 Bytes verworfen");
        EXPECT_EQ(*(at + 2), "sende [040\r] 36 Bytes empfangen...");
        // The probe (and for a write the first "d"), then the CVs from 40 at 100 ms.
        EXPECT_EQ(fast.line.pauses, 1 + (write ? 1 + 3 * 88 : 88));
        for (int i = 0; i < CvCount; ++i)
            EXPECT_EQ(write ? fast.line.model.cvs.Read(i) : image.Read(i),
                      write ? i : (i * 7 + 3) & 0xFF);
    }
}

TEST(FastPace, TheReportNamesTheCauseOnceInWords) {
    using R = PaceFallbackReason;
    const struct {
        R why;
        const char* utf8;
    } cases[] = {
        {R::Incomplete, "Schneller Takt aus: Antwort auf CV 57 unvollständig; weiter mit 100 ms"},
        {R::OtherCv,
         "Schneller Takt aus: Antwort auf CV 57 nennt eine andere CV; weiter mit 100 ms"},
        {R::TrailingBytes,
         "Schneller Takt aus: nach der Antwort auf CV 57 kamen weitere Bytes; weiter mit 100 ms"},
        {R::WaitingBytes,
         "Schneller Takt aus: vor der Abfrage von CV 57 warteten noch Bytes; weiter mit 100 ms"},
        {R::VerifyFailed,
         "Schneller Takt aus: Prüfung von CV 57 fehlgeschlagen; weiter mit 100 ms"},
    };
    for (const auto& c : cases) {
        const Event::PaceFallback fallback{57, c.why};
        EXPECT_EQ(PaceFallbackText(fallback), c.utf8);
        // The report line is the same text.
        EXPECT_EQ(ReportLines(fallback), std::vector<std::string>({c.utf8}));
    }
    // In the report file it is Windows-1252.
    EXPECT_EQ(ReportFileBytes(ReportLines(Event::PaceFallback{57, R::Incomplete})),
              "Schneller Takt aus: Antwort auf CV 57 unvollst\xE4ndig; weiter mit 100 ms\r");
}

}  // namespace
