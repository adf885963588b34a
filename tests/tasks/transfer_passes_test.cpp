// SPDX-License-Identifier: GPL-3.0-or-later
// The passes of the tasks over the session, against the emulator's controller model behind
// a scripted port: the write of the changed CVs (one read, then only what differs), and
// the retries, which ask failed CVs again after draining the input queue.
#include "tasks/transfer_passes.h"

#include <gtest/gtest.h>

#include <tuple>

#include "link/report_formatter.h"
#include "tasks/controller_tasks.h"
#include "tests/link/event_recorder.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/test_doubles.h"

namespace {

class Passes : public ::testing::Test, protected ControllerOnPort {
  protected:
    InstantPause pause;
    Recorder seen;
    TransferSession session{serial, pause, seen.Sink()};
};

TEST_F(Passes, WriteOfChangedCvsReadsOnceAndWritesOnlyWhatDiffers) {
    // The controller holds its start values; the wanted image differs in CVs 5, 6, 64 and 127,
    // CV 20 cannot be read, and CV 100 differs but is not chosen.
    CvImage wanted;
    for (int i = 0; i < CvCount; ++i) wanted.Store(i, StartValue(i));
    for (const int cv : {5, 6, 64, 100, 127}) wanted.Store(cv, StartValue(cv) + 1);
    override = [this](const std::string& command, ScriptedReply& reply) {
        if (command == "020\r" && serial.written.size() == 1 + 21) reply.now = "";
    };
    std::vector<int> chosen;
    for (int i = 0; i < CvCount; ++i)
        if (i != 100) chosen.push_back(i);

    const ChangedWriteResult changed = WriteChangedCvs(session, "COM1", wanted, chosen);
    EXPECT_EQ(changed.writtenCvs, std::vector<int>({5, 6, 20, 64, 127}));
    EXPECT_EQ(changed.unreadCvs, std::vector<int>({20}));
    EXPECT_EQ(changed.transfer.ErrorCount(), 0);
    EXPECT_EQ(changed.transfer.cvsWritten, 5);
    EXPECT_EQ(changed.before.Read(64), StartValue(64));
    // One probe, 128 reads, and three commands for each written CV: 129 + 15 pauses.
    ASSERT_EQ(serial.written.size(), 1u + 128u + 15u);
    std::vector<std::string> tail(serial.written.begin() + 129, serial.written.end());
    std::vector<std::string> expected;
    for (const int cv : {5, 6, 20, 64, 127})
        for (const std::string& s :
             {NumberCommand(cv), std::string("d"), NumberCommand(wanted.Read(cv))})
            expected.push_back(s);
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(pause.calls, 144);
    std::vector<LinkPass> passes;
    for (const auto& s : seen.All<Event::CvStarting>()) passes.push_back(s.pass);
    std::vector<LinkPass> expectedPasses(128, LinkPass::Reading);
    expectedPasses.insert(expectedPasses.end(), 5, LinkPass::Writing);
    EXPECT_EQ(passes, expectedPasses);
    EXPECT_EQ(controller.Cv(100), StartValue(100));
    EXPECT_EQ(controller.Cv(64), wanted.Read(64));
    EXPECT_EQ(serial.closes, 1);
    EXPECT_EQ(seen.Lines()[9], "-----  Lokfahrtregler auslesen  -----");

    // Stopped during the read: nothing is written.
    ScriptedSerial port;
    ModelController device;
    port.respond = [&device](const std::string& command) { return device(command); };
    Recorder recorder;
    recorder.stopAt = 10;
    TransferSession s(port, pause, recorder.Sink());
    const ChangedWriteResult stopped =
        WriteChangedCvs(s, "COM1", wanted, chosen, recorder.stop.get_token());
    EXPECT_EQ(stopped.transfer.status, TransferStatus::Stopped);
    EXPECT_TRUE(stopped.writtenCvs.empty());
    EXPECT_EQ(port.written.size(), 1u + 10u);
    EXPECT_FALSE(port.IsOpenNow());
}

// ---------------------------------------------------------------- retries

// A controller that loses the first reply of CVs 10 and 20, and five bytes of a late tail
// that come in as the retries begin.
struct FlakyLine {
    explicit FlakyLine(std::vector<int> dropped = {10, 20})
        : controller(FaultPlan{Fault::DropFirst, 0, 1, std::move(dropped)}) {
        port.respond = [this](const std::string& command) { return controller(command); };
        for (int i = 0; i < CvCount; ++i) controller.SetCv(i, i + 1);
        recorder.onEvent = [this](const SessionEvent& e) {
            if (std::holds_alternative<Event::RetryStarting>(e)) port.Arrive(tail);
        };
    }
    ScriptedSerial port;
    ModelController controller;
    InstantPause pause;
    Recorder recorder;
    TransferSession session{port, pause, recorder.Sink()};
    std::string tail = std::string("Dez:0", 5);
};

std::vector<std::string> ReadLinesOf(int cv, const std::string& reply) {
    return {
        "sende [" + NumberCommand(cv) + "] " + std::to_string(reply.size()) + " Bytes empfangen...",
        reply};
}

TEST(Retries, AReadAsksTheFailedCvsAgainAfterDrainingTheQueue) {
    FlakyLine line;
    CvImage image;
    const TransferResult result = ReadCvs(line.session, "COM1", AllCvs(), image, {}, 2);
    EXPECT_TRUE(result.failedCvs.empty());
    EXPECT_EQ(result.ErrorCount(), 0);
    EXPECT_EQ(SummaryLines(result), SummaryLines(0));
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(image.Read(i), i + 1) << i;
    // One pass of 128, then one retry pass of two CVs; no second one is needed.
    EXPECT_EQ(line.pause.calls, 129 + 2);
    EXPECT_EQ(result.cvsAsked, 130);

    const std::vector<std::string>& lines = line.recorder.Lines();
    // The first pass reads as ever: CV 10 got no reply.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 14 + 20, lines.begin() + 14 + 22),
              ReadLinesOf(10, ""));
    std::vector<std::string> expectedTail = {
        "-----  Wiederholung 1 von 2: 2 CVs erneut lesen  -----",
        "Eingang geleert: 5 Bytes verworfen"};
    for (const std::string& l : ReadLinesOf(10, ModelController::Show(10, 11)))
        expectedTail.push_back(l);
    expectedTail.push_back("Eingang geleert: 0 Bytes verworfen");
    for (const std::string& l : ReadLinesOf(20, ModelController::Show(20, 21)))
        expectedTail.push_back(l);
    ASSERT_EQ(lines.size(), 14u + 256u + expectedTail.size());
    EXPECT_EQ(
        std::vector<std::string>(lines.end() - static_cast<long>(expectedTail.size()), lines.end()),
        expectedTail);
    std::vector<std::tuple<LinkPass, int, int, int>> retries;
    for (const auto& r : line.recorder.All<Event::RetryStarting>())
        retries.emplace_back(r.pass, r.attempt, r.of, r.cvs);
    EXPECT_EQ(retries,
              (std::vector<std::tuple<LinkPass, int, int, int>>{{LinkPass::Reading, 1, 2, 2}}));
}

TEST(Retries, WithoutThemOrWithoutAFailureTheReportIsTheSameAsEver) {
    // Retries off: the two CVs stay failed and the report has no retry line.
    FlakyLine off;
    CvImage image;
    const TransferResult failed = ReadCvs(off.session, "COM1", AllCvs(), image, {}, 0);
    EXPECT_EQ(failed.failedCvs, std::vector<int>({10, 20}));
    EXPECT_EQ(failed.ErrorCount(), 2);
    EXPECT_EQ(off.recorder.Lines().size(), 14u + 256u);
    EXPECT_TRUE(off.recorder.All<Event::RetryStarting>().empty());
    EXPECT_TRUE(off.recorder.All<Event::Drained>().empty());

    // No failure: retries change nothing, in a read and in a write.
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        std::vector<std::string> reports[2];
        for (const int retries : {0, 2}) {
            FlakyLine clean(std::vector<int>{});
            CvImage local;
            const TransferResult result =
                write ? WriteCvs(clean.session, "COM1", AllCvs(), local, {}, retries)
                      : ReadCvs(clean.session, "COM1", AllCvs(), local, {}, retries);
            EXPECT_EQ(result.ErrorCount(), 0);
            EXPECT_EQ(clean.pause.calls, write ? 385 : 129);
            reports[retries == 0 ? 0 : 1] = clean.recorder.Lines();
        }
        EXPECT_EQ(reports[0], reports[1]);
    }
}

TEST(Retries, ACvThatNeverAnswersUsesEveryPassAndCountsOnce) {
    FlakyLine line(std::vector<int>{});
    const auto model = line.port.respond;
    line.port.respond = [model](const std::string& command) {
        return command == "013\r" ? ScriptedReply{} : model(command);
    };
    CvImage image;
    const TransferResult result = ReadCvs(line.session, "COM1", AllCvs(), image, {}, 3);
    EXPECT_EQ(result.failedCvs, std::vector<int>({13}));
    EXPECT_EQ(result.ErrorCount(), 1);
    EXPECT_EQ(line.recorder.All<Event::RetryStarting>().size(), 3u);
    EXPECT_EQ(line.pause.calls, 129 + 3);
    EXPECT_EQ(line.recorder.Lines()[14 + 256],
              "-----  Wiederholung 1 von 3: 1 CV erneut lesen  -----");
    EXPECT_EQ(SummaryLines(result)[1], "Achtung, es ist 1 Fehler aufgetreten...");
}

TEST(Retries, AWriteWritesAFailedCvAgainWithItsVerify) {
    FlakyLine line(std::vector<int>{});
    const auto model = line.port.respond;
    int verifies = 0;
    // The first verify of CV 5 is lost on the line; the value did reach the controller.
    line.port.respond = [&, model](const std::string& command) {
        ScriptedReply reply = model(command);
        if (command == "042\r" && verifies++ == 0) reply = {};
        return reply;
    };
    CvImage image;
    image.Store(5, 42);
    image.Store(6, 43);
    const TransferResult result = WriteCvs(line.session, "COM1", {5, 6}, image, {}, 2);
    EXPECT_TRUE(result.failedCvs.empty());
    EXPECT_EQ(line.controller.Cv(5), 42);
    const std::vector<std::string> sent(line.port.written.begin() + 1, line.port.written.end());
    EXPECT_EQ(sent, std::vector<std::string>(
                        {"005\r", "d", "042\r", "006\r", "d", "043\r", "005\r", "d", "042\r"}));
    const auto written = line.recorder.All<Event::CvWritten>();
    ASSERT_EQ(written.size(), 3u);
    // The retry's reply shows what the first try already put there.
    EXPECT_EQ(written[0].before, 6);
    EXPECT_EQ(written[2].before, 42);
    EXPECT_EQ(line.recorder.All<Event::RetryStarting>().at(0).pass, LinkPass::Writing);
    EXPECT_EQ(result.cvsWritten, 3);
}

TEST(Retries, AStopBeforeARetryPassLeavesItsCvsFailed) {
    FlakyLine line;
    std::stop_source stop;
    line.recorder.onEvent = [&](const SessionEvent& e) {
        if (std::holds_alternative<Event::RetryStarting>(e)) stop.request_stop();
    };
    CvImage image;
    const TransferResult result =
        ReadCvs(line.session, "COM1", AllCvs(), image, stop.get_token(), 2);
    EXPECT_EQ(result.status, TransferStatus::Stopped);
    EXPECT_EQ(result.failedCvs, std::vector<int>({10, 20}));
    EXPECT_EQ(line.pause.calls, 129);
    EXPECT_FALSE(line.port.IsOpenNow());
}

TEST(Retries, AChangedWriteReadsTheUnreadCvAgainInsteadOfWritingIt) {
    FlakyLine line;
    CvImage wanted;
    for (int i = 0; i < CvCount; ++i) wanted.Store(i, i + 1);
    wanted.Store(64, 99);
    std::vector<int> chosen = AllCvs();
    const ChangedWriteResult changed = WriteChangedCvs(line.session, "COM1", wanted, chosen, {}, 2);
    EXPECT_TRUE(changed.unreadCvs.empty());
    EXPECT_EQ(changed.writtenCvs, std::vector<int>({64}));
    EXPECT_EQ(changed.transfer.ErrorCount(), 0);
    // One probe, 128 reads, two read again, three exchanges for CV 64.
    EXPECT_EQ(line.pause.calls, 129 + 2 + 3);
}

// The one check between the read and the write: the task asks with the changes found,
// and no writes nothing.
TEST(ChangedWrite, ACheckBetweenReadAndWriteCanRefuseTheWrite) {
    TaskOptions options;
    options.port = "COM1";
    options.retries = 0;
    options.historyFolder.clear();
    FlakyLine line(std::vector<int>{});
    CvImage wanted;
    for (int i = 0; i < CvCount; ++i) wanted.Store(i, i + 2);
    std::vector<CvDifference> seen;
    const OnlyChangesOutcome refused =
        WriteOnlyChanges(line.session, options, wanted, AllCvs(), {}, [&](const TaskQuestion& q) {
            seen = std::get<Question::Changes>(q).changes;
            return false;
        });
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.writtenCvs.empty());
    ASSERT_EQ(seen.size(), 128u);
    EXPECT_EQ(seen[100].second, 101);
    EXPECT_EQ(line.pause.calls, 129);
    EXPECT_EQ(line.controller.Cv(5), 6);
    EXPECT_FALSE(line.port.IsOpenNow());

    FlakyLine again(std::vector<int>{});
    const OnlyChangesOutcome allowed = WriteOnlyChanges(again.session, options, wanted, {5, 6}, {},
                                                        [](const TaskQuestion&) { return true; });
    EXPECT_FALSE(allowed.refused);
    EXPECT_EQ(allowed.writtenCvs, std::vector<int>({5, 6}));
    EXPECT_EQ(again.controller.Cv(5), 7);
}

}  // namespace
