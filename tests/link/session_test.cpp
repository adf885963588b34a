// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer session on its own, against the emulator's controller model behind a
// scripted port, with no window: the probe and why it fails, the one golden transcript of
// a whole read, a write with the values it replaced, failures with their reasons, a stop
// between two CVs, and the write of chosen CVs, each in one pass. Links Qt Core alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "event_recorder.h"
#include "link/report_formatter.h"
#include "link/transfer_session.h"
#include "one_pass.h"
#include "probe_lines.h"
#include "scripted_serial.h"
#include "tests/support/test_doubles.h"

namespace {

// Fixture for whole runs. It inherits ControllerOnPort, so `serial`, `controller` and `override`
// are its own members. The base is built before the members below, so `serial` already exists when
// `session` binds to it.
class Session : public ::testing::Test, protected ControllerOnPort {
  protected:
    Session() {
        // The image holds (i*5+1)&0xFF, not the controller's (i*7+3)&0xFF, so a read or write
        // visibly changes each CV. For example, CV 2 holds 11 in the image against 17 in the
        // controller.
        for (int i = 0; i < CvCount; ++i) image.Store(i, (i * 5 + 1) & 0xFF);
    }

    InstantPause pause;
    Recorder seen;
    // This is declared after `pause` and `seen` because members are built in declaration order.
    // The session takes references to both, so they must exist before it does.
    TransferSession session{serial, pause, seen.Sink()};
    CvImage image;
};

// ---------------------------------------------------------------- exchange and probe

TEST(Exchange, ReportsTheCountAfterThePauseButCollectsWhatFollows) {
    // Holds no controller model, only a fixed answer: 5 bytes are waiting after the pause and 13
    // more arrive once the first byte is read.
    ScriptedSerial serial;
    InstantPause pause;
    serial.respond = [](const std::string&) {
        // The now part "CV:0\0" and the during part "05 Dez:\0017\r\n" join into the expected text
        // without their NULs. This shows that Exchange drops NUL bytes from the text it collects.
        return ScriptedReply{std::string("CV:0\0", 5),
                             std::string("05 Dez:\0"
                                         "017\r\n",
                                         13),
                             ""};
    };
    // The open returns the scripted handle 7, which serves as the port. The single exchange pauses
    // 100 ms in total.
    const ExchangeReply reply =
        Exchange(serial, pause, serial.SerialOpen("COM1", kControllerLine), "005\r");
    EXPECT_EQ(reply.text, "CV:005 Dez:017\r\n");
    // The count is the 5 bytes waiting when the pause ended, not the 16 characters of the text
    // collected afterwards.
    EXPECT_EQ(reply.received, 5);
    EXPECT_EQ(pause.total, 100);
    EXPECT_EQ(
        ReportLines(Event::Exchanged{"005\r", reply.received, reply.text}),
        std::vector<std::string>({"sende [005\r] 5 Bytes empfangen...", "CV:005 Dez:017\r\n"}));
    // On a port that is not open nothing is sent and nothing comes back.
    const ExchangeReply closed = Exchange(serial, pause, 0, "d");
    EXPECT_TRUE(closed.text.empty());
    EXPECT_EQ(closed.received, 0);
    EXPECT_EQ(serial.written.size(), 1u);
}

// The inner block ends the probe's lifetime. Its destructor is what closes the port, so the port
// is open inside the block and closed, exactly once, after it.
TEST_F(Session, ProbeFindsTheControllerOnTheControllersLineAndTheSessionClosesThePort) {
    {
        TransferSession probe(serial, pause, seen.Sink());
        EXPECT_TRUE(probe.Probe("COM1").found);
        EXPECT_TRUE(serial.IsOpenNow());
    }
    EXPECT_FALSE(serial.IsOpenNow());
    EXPECT_EQ(serial.closes, 1);
    ASSERT_EQ(serial.opens.size(), 1u);
    EXPECT_EQ(serial.opens[0].line, kControllerLine);
    EXPECT_EQ(serial.opens[0].line.baud, 9600);
    // The probe selects CV 0, so its found-lines carry the start value of CV 0.
    EXPECT_EQ(seen.Lines(), FoundProbe(StartValue(0)));
}

// Each case gets its own scripted port, so holding COM1 first in the busy case cannot leak into
// the missing case.
TEST_F(Session, ProbeKeepsWhyThePortDidNotOpen) {
    struct Case {
        const char* what;
        bool holdPortFirst;
        FailReason kind;
    };
    // COM9 is not in `present`, which gives Missing with ENOENT. A second open of COM1 gives Busy
    // with EBUSY. Either way systemError is nonzero.
    for (const Case& c :
         {Case{"missing", false, FailReason::Missing}, Case{"busy", true, FailReason::Busy}}) {
        SCOPED_TRACE(c.what);
        ScriptedSerial port;
        if (c.holdPortFirst) port.SerialOpen("COM1", kControllerLine);
        Recorder recorder;
        TransferSession probe(port, pause, recorder.Sink());
        // A failed open counts as one error, and nothing is written. The reader's title and port
        // line still follow "nicht gefunden...", with access number 0.
        const TransferResult result =
            ReadOnce(probe, c.holdPortFirst ? "COM1" : "COM9", AllCvs(), image);
        EXPECT_EQ(result.status, TransferStatus::PortNotOpened);
        EXPECT_EQ(result.probe.openError.reason, c.kind);
        EXPECT_NE(result.probe.openError.systemError, 0);
        EXPECT_EQ(result.ErrorCount(), 1);
        EXPECT_TRUE(port.written.empty());
        const std::string name = c.holdPortFirst ? "COM1" : "COM9";
        EXPECT_EQ(
            recorder.Lines(),
            std::vector<std::string>({std::string(37, '='), "Lok an " + name + " suchen",
                                      "Suche Port an " + name + " mit Zugriffsnummer: 0...",
                                      "nicht gefunden...", "-----  Lokfahrtregler auslesen  -----",
                                      "Portname: >" + name + "<, Zugriffsnummer 0"}));
    }
}

// ---------------------------------------------------------------- whole runs

// The one golden transcript: every line of a whole read, as the window and ravelta-cli
// both show it.
TEST_F(Session, ReadOfAllCvsFillsTheImageAndReportsEveryExchange) {
    const TransferResult result = ReadOnce(session, "COM1", AllCvs(), image);

    std::vector<std::string> expected = FoundProbe(StartValue(0));
    for (const char* line :
         {"-----  Lokfahrtregler auslesen  -----", "Portname: >COM1<, Zugriffsnummer 7", "",
          "Zugriff erfolgt auf COM1:7", ""})
        expected.push_back(line);
    std::vector<std::tuple<int, int, int>> progress;
    // Each CV adds two lines: the send line with the byte count of the model's reply, then the
    // reply itself.
    for (int i = 0; i < CvCount; ++i) {
        const std::string reply = ModelController::Show(i, StartValue(i));
        expected.push_back("sende [" + NumberCommand(i) + "] " + std::to_string(reply.size()) +
                           " Bytes empfangen...");
        expected.push_back(reply);
        EXPECT_EQ(image.Read(i), StartValue(i)) << i;
    }
    EXPECT_EQ(seen.Lines(), expected);
    const auto starting = seen.All<Event::CvStarting>();
    const auto read = seen.All<Event::CvRead>();
    // Each CV gets one start event and one read event. The start event carries done=i, total=128
    // and cv=i, so progress counts CVs already finished.
    ASSERT_EQ(starting.size(), 128u);
    ASSERT_EQ(read.size(), 128u);
    for (int i = 0; i < CvCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        EXPECT_EQ(std::tie(starting[k].done, starting[k].total, starting[k].cv),
                  std::make_tuple(i, 128, i));
        EXPECT_EQ(read[k].value, StartValue(i));
    }
    EXPECT_EQ(result.status, TransferStatus::Done);
    EXPECT_EQ(result.ErrorCount(), 0);
    EXPECT_EQ(result.cvsDone, CvCount);
    EXPECT_EQ(result.cvsWritten, 0);
    EXPECT_EQ(SummaryLines(result), SummaryLines(0));
    // 129 pauses are one for the probe exchange plus one per CV read.
    EXPECT_EQ(pause.calls, 129);
    EXPECT_FALSE(serial.IsOpenNow());
    EXPECT_EQ(serial.closes, 1);
}

TEST_F(Session, WriteOfAllCvsVerifiesEachAndTellsWhatItReplaced) {
    const TransferResult result = WriteOnce(session, "COM1", AllCvs(), image);

    // The write starts with the probe's selection of CV 0. Then each CV sends its number, "d" and
    // its value as a number command.
    std::vector<std::string> sent = {"000\r"};
    const auto written = seen.All<Event::CvWritten>();
    ASSERT_EQ(written.size(), 128u);
    for (int i = 0; i < CvCount; ++i) {
        const int v = (i * 5 + 1) & 0xFF;
        for (const std::string& s : {NumberCommand(i), std::string("d"), NumberCommand(v)})
            sent.push_back(s);
        EXPECT_EQ(controller.Cv(i), v) << i;
        const Event::CvWritten& w = written[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::tie(w.cv, w.value, w.verified), std::make_tuple(i, v, true));
        EXPECT_EQ(w.before, StartValue(i)) << i;
    }
    EXPECT_EQ(serial.written, sent);
    const std::vector<std::string>& lines = seen.Lines();
    // The write has no title line; each CV is its three exchanges, its verify line and an
    // empty line.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 9, lines.begin() + 13),
              std::vector<std::string>(
                  {"Portname: >COM1<, Zugriffsnummer 7", "", "Zugriff erfolgt auf COM1:7", ""}));
    // 13 lines lead in: the probe's lines and the port header. Each CV then adds 8: three
    // exchanges of two lines, the verify line and an empty line.
    ASSERT_EQ(lines.size(), 13u + 128u * 8u);
    // Index 15 is the third line of CV 0: after the number's send line and reply comes the "d"
    // send line. Its reply "Wert fuer 000 eingeben\r\n" is 24 bytes.
    EXPECT_EQ(lines[13 + 2], "sende [d] 24 Bytes empfangen...");
    EXPECT_EQ(lines[13 + 3], "Wert fuer 000 eingeben\r\n");
    EXPECT_EQ(lines[13 + 6], std::string(28, '.') + "Verify ok...");
    EXPECT_EQ(lines[13 + 7], "");
    EXPECT_EQ(result.ErrorCount(), 0);
    EXPECT_EQ(result.cvsWritten, CvCount);
    // 385 pauses are 1 for the probe plus 3 exchanges for each of the 128 CVs.
    EXPECT_EQ(pause.calls, 385);
    EXPECT_FALSE(serial.IsOpenNow());
}

TEST_F(Session, FailedCvsAreListedWithTheirReasonAndCounted) {
    // Replaces four replies, one per failure kind: a value of 300 is beyond a byte, 011 is
    // answered for CV 12, 012 gets a reply without the CV/Dez markers, and 013 gets no reply at
    // all.
    override = [](const std::string& command, ScriptedReply& reply) {
        if (command == "010\r") reply.now = "CV:010 Dez:300\r\n";
        if (command == "011\r") reply.now = "CV:012 Dez:001\r\n";
        if (command == "012\r") reply.now = "Nr 012\r\n";
        if (command == "013\r") reply.now = "";
    };
    const TransferResult read = ReadOnce(session, "COM1", AllCvs(), image);
    EXPECT_EQ(read.failedCvs, std::vector<int>({10, 11, 12, 13}));
    std::vector<std::pair<int, CvFailure>> why;
    for (const auto& f : seen.All<Event::CvFailed>()) why.emplace_back(f.cv, f.why);
    EXPECT_EQ(why, (std::vector<std::pair<int, CvFailure>>{{10, CvFailure::ValueOutOfRange},
                                                           {11, CvFailure::OtherCv},
                                                           {12, CvFailure::NoMarkers},
                                                           {13, CvFailure::NoReply}}));
    // A failed CV leaves its image entry as it was, here 10*5+1 = 51.
    EXPECT_EQ(image.Read(10), (10 * 5 + 1) & 0xFF);
    EXPECT_EQ(
        SummaryLines(read),
        std::vector<std::string>({std::string(54, '#'), "Achtung, es sind 4 Fehler aufgetreten...",
                                  std::string(54, '#')}));
    EXPECT_EQ(ErrorMessageText(read.ErrorCount()), "Es sind 4 Fehler aufgetreten.");
    EXPECT_EQ(ErrorMessageText(1), "Es ist 1 Fehler aufgetreten.");
}

TEST_F(Session, VerifyErrorShowsTheCutFieldsAndTheOldValueStaysKnown) {
    // The verify reply names the next CV with another value.
    override = [](const std::string& command, ScriptedReply& reply) {
        // The model answers the value command for CV 5 by showing CV 5 again, so only that verify
        // reply is swapped. The same text sent as the selection of CV 42 keeps its reply.
        if (command == "042\r" && reply.now.find("CV:005") != std::string::npos)
            reply.now = "CV:006 Dez:043\r\n";
    };
    image.Store(5, 42);
    const TransferResult result = WriteOnce(session, "COM1", {5}, image);
    EXPECT_EQ(result.failedCvs, std::vector<int>({5}));
    const auto written = seen.All<Event::CvWritten>();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_FALSE(written[0].verified);
    EXPECT_EQ(written[0].before, StartValue(5));
    const std::vector<std::string>& lines = seen.Lines();
    // A verify error is followed by the expected and received CV ("5 , 6"), then the expected and
    // received value ("42 , 43").
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              std::vector<std::string>(
                  {std::string(28, '.') + "Verify Error...", "5 , 6", "42 , 43", ""}));
    EXPECT_EQ(seen.All<Event::CvFailed>().at(0).why, CvFailure::OtherCv);
}

// ---------------------------------------------------------------- stop and chosen CVs

TEST_F(Session, StopAfterCv40ClosesThePortAndLeavesTheRestUntouched) {
    // Read and write each get a fresh port and model. The device holds 200 everywhere and the
    // local image holds 9, so whichever side a CV was copied to shows it.
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        ScriptedSerial port;
        ModelController device;
        port.respond = [&device](const std::string& command) { return device(command); };
        for (int i = 0; i < CvCount; ++i) device.SetCv(i, 200);
        CvImage local;
        for (int i = 0; i < CvCount; ++i) local.Store(i, 9);
        Recorder recorder;
        // The recorder requests the stop once 41 CVs have been done. The session finishes CV 40
        // before it stops.
        recorder.stopAt = 41;  // CVs 0..40 done
        TransferSession s(port, pause, recorder.Sink());
        const std::stop_token stop = recorder.stop.get_token();
        const TransferResult result = write ? WriteOnce(s, "COM1", AllCvs(), local, stop)
                                            : ReadOnce(s, "COM1", AllCvs(), local, stop);
        EXPECT_EQ(result.status, TransferStatus::Stopped);
        EXPECT_EQ(result.cvsDone, 41);
        EXPECT_EQ(result.lastCv, 40);
        EXPECT_EQ(result.cvsAsked, CvCount);
        EXPECT_FALSE(port.IsOpenNow());
        EXPECT_EQ(port.closes, 1);
        const std::size_t perCv = write ? 3 : 1;
        // The probe's one selection comes first, then 1 exchange per CV for a read or 3 for a
        // write.
        ASSERT_EQ(port.written.size(), 1 + 41 * perCv);
        if (write) {
            // The last thing sent is a value, never a "d" without its value.
            EXPECT_EQ(std::vector<std::string>(port.written.end() - 3, port.written.end()),
                      std::vector<std::string>({"040\r", "d", "009\r"}));
        }
        for (int i = 0; i < CvCount; ++i) {
            EXPECT_EQ(device.Cv(i), write && i <= 40 ? 9 : 200) << i;
            EXPECT_EQ(local.Read(i), !write && i <= 40 ? 200 : 9) << i;
        }
    }
}

// The command line asks the session to notice a dead line; the window does not.
TEST_F(Session, ALostLineEndsThePassAtOnceOnlyWhereAsked) {
    // From the selection of CV 40 on, the port reports a lost line and every reply is empty. The
    // loop resets the flag and the written list for each pass.
    override = [this](const std::string& command, ScriptedReply& reply) {
        if (command == "040\r") {
            serial.lineLost = true;
            reply = {};
        }
        if (serial.lineLost) reply = {};
    };
    for (const bool notice : {true, false}) {
        SCOPED_TRACE(notice ? "noticed" : "not noticed");
        serial.lineLost = false;
        serial.written.clear();
        // No sink, so this pass produces no report.
        TransferSession s(serial, pause, nullptr);
        s.EndOnLineLoss(notice);
        const TransferResult result = ReadOnce(s, "COM1", AllCvs(), image);
        EXPECT_EQ(result.status, notice ? TransferStatus::LineLost : TransferStatus::Done);
        EXPECT_EQ(result.lastCv, notice ? 40 : 127);
        EXPECT_EQ(serial.written.size(), notice ? 1u + 41u : 1u + 128u);
        // When the loss is not noticed, the pass runs to CV 127 with every CV from 40 failing. In
        // both passes CV 40 is the first failure.
        EXPECT_EQ(result.failedCvs.front(), 40);
        EXPECT_FALSE(serial.IsOpenNow());
    }
}

TEST_F(Session, WriteOfChosenCvsSendsThoseAlone) {
    // CV 200 is outside the CVs and is left out: it is neither sent nor counted in cvsAsked. The
    // other three are sent in the order given.
    const TransferResult result = WriteOnce(session, "COM1", {3, 17, 200, 64}, image);

    std::vector<std::string> sent = {"000\r"};
    for (const int cv : {3, 17, 64})
        for (const std::string& s :
             {NumberCommand(cv), std::string("d"), NumberCommand(image.Read(cv))})
            sent.push_back(s);
    EXPECT_EQ(serial.written, sent);
    std::vector<std::tuple<int, int, int>> progress;
    for (const auto& s : seen.All<Event::CvStarting>())
        progress.emplace_back(s.done, s.total, s.cv);
    EXPECT_EQ(progress,
              (std::vector<std::tuple<int, int, int>>{{0, 3, 3}, {1, 3, 17}, {2, 3, 64}}));
    for (int i = 0; i < CvCount; ++i) {
        const bool chosen = i == 3 || i == 17 || i == 64;
        EXPECT_EQ(controller.Cv(i), chosen ? image.Read(i) : StartValue(i)) << i;
    }
    EXPECT_EQ(result.cvsAsked, 3);
    EXPECT_EQ(result.cvsDone, 3);
    EXPECT_EQ(result.ErrorCount(), 0);
    // 13 lead-in lines plus 8 per written CV, as in the full write.
    EXPECT_EQ(seen.Lines().size(), 13u + 3u * 8u);
}

}  // namespace

// ---------------------------------------------------------------- seen before written

// A write sends "d" and the value only right after the controller showed the CV and its
// value: whatever else the reply to the CV's number was, the CV is passed over with its old
// value in place, the report says so, and its neighbours are written as ever.
TEST(SeenBeforeWritten, ACvWhoseSelectionDidNotShowItIsNeitherEditedNorOverwritten) {
    struct Case {
        const char* what;
        Fault fault;
        std::vector<int> unwritten;
    };
    const Case cases[] = {
        {"no reply to its first selection", Fault::DropFirst, {38}},
        {"a reply naming CV 39", Fault::WrongCv, {38}},
        {"a reply without markers", Fault::NoMarkers, {38}},
        {"a value that is no byte", Fault::OutOfRange, {38}},
        {"nothing at all", Fault::Silent, {38}},
        // The late reply opens the next CV's, which then shows another CV first.
        {"a late reply", Fault::Late, {38, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedSerial port;
        // The fault is planned for CV 38 alone. The device holds 190 and the wanted image 222, so
        // a CV that was passed over still shows 190.
        ModelController device(FaultPlan{c.fault, 0, 2, {38}});
        port.respond = [&device](const std::string& command) { return device(command); };
        CvImage wanted;
        for (int cv = 0; cv < CvCount; ++cv) {
            device.SetCv(cv, 190);
            wanted.Store(cv, 222);
        }
        InstantPause pause;
        Recorder seen;
        TransferSession session(port, pause, seen.Sink());
        const TransferResult result = WriteOnce(session, "COM1", {37, 38, 39, 40}, wanted);

        // In every case the CVs passed over are exactly the failed ones, and only they lack their
        // bit in valueSent.
        EXPECT_EQ(result.UnwrittenCvs(), c.unwritten);
        EXPECT_EQ(result.failedCvs, c.unwritten);
        for (const int cv : {37, 38, 39, 40}) {
            const bool passedOver =
                std::find(c.unwritten.begin(), c.unwritten.end(), cv) != c.unwritten.end();
            EXPECT_EQ(device.Cv(cv), passedOver ? 190 : 222) << cv;
            EXPECT_EQ(result.valueSent.test(static_cast<std::size_t>(cv)), !passedOver) << cv;
        }
        // Every "d" follows the number of a CV that was written, and only those.
        for (std::size_t i = 1; i < port.written.size(); ++i) {
            if (port.written[i] != "d") continue;
            // stoi reads "038\r" as 38 and stops at the CR.
            const int edited = std::stoi(port.written[i - 1]);
            EXPECT_EQ(std::count(c.unwritten.begin(), c.unwritten.end(), edited), 0) << edited;
        }
        std::vector<int> notShown;
        for (const auto& f : seen.All<Event::CvFailed>())
            if (f.why == CvFailure::NotShown) notShown.push_back(f.cv);
        EXPECT_EQ(notShown, c.unwritten);
        // Each CV written tells the value it replaced.
        for (const auto& w : seen.All<Event::CvWritten>()) EXPECT_EQ(w.before, 190) << w.cv;
        const std::vector<std::string>& lines = seen.Lines();
        // The notice directly follows the reply to CV 38's selection: two lines back is that send
        // line, with the byte count of the reply between them. An empty line comes after the
        // notice.
        const auto said = std::find(lines.begin(), lines.end(),
                                    "CV 38 nicht geschrieben: der alte Wert kam nicht");
        ASSERT_NE(said, lines.end());
        EXPECT_EQ(*(said + 1), "");
        EXPECT_EQ(*(said - 2),
                  "sende [038\r] " + std::to_string((said - 1)->size()) + " Bytes empfangen...");
    }
}
