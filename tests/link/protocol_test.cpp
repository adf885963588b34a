// SPDX-License-Identifier: GPL-3.0-or-later
// The controller protocol on its own, against a scripted port, with no window: one
// exchange, the probe and why it fails, whole reads and writes, a stop between two CVs,
// and the write of chosen CVs only. Links Qt Core alone.
#include <gtest/gtest.h>

#include <tuple>

#include "link/cv_transfer.h"
#include "link/exchange.h"
#include "link/report_file.h"
#include "scripted_serial.h"
#include "tests/support/test_doubles.h"

namespace {

// Keeps what the protocol tells its front end, and asks it to stop once `stopAfter` CVs
// are done.
class RecordedEvents : public LinkEvents {
  public:
    // Every line is kept in order, so the tests can compare the whole report, including empty
    // lines, against an expected list.
    void ReportLine(const std::string& line) override { lines.push_back(line); }
    // Each call adds one pass and one (done, total, cv) tuple, so the size of progress counts the
    // CVs reported so far. StopRequested relies on that count.
    void Progress(LinkPass pass, int done, int total, int cv) override {
        passes.push_back(pass);
        progress.emplace_back(done, total, cv);
    }
    // With stopAfter at -1 this never asks to stop. Otherwise it answers true once progress holds
    // at least stopAfter entries. For example, stopAfter 41 first answers true after 41 Progress
    // calls, which the stop test reads as CVs 0..40 done.
    bool StopRequested() override {
        return stopAfter >= 0 && static_cast<int>(progress.size()) >= stopAfter;
    }

    std::vector<std::string> lines;
    std::vector<std::tuple<int, int, int>> progress;
    std::vector<LinkPass> passes;
    // -1 means no stop is ever requested.
    int stopAfter = -1;
};

class Protocol : public ::testing::Test {
  protected:
    // Gives the controller and the image different patterns so a transfer shows which side each CV
    // came from. For CV 2 the controller holds 2*7+3 = 17 and the image holds 2*5+1 = 11. The two
    // patterns meet at CV 127, where both are 124.
    Protocol() {
        // The lambda captures this, so the scripted port always answers from the fixture's current
        // controller state, including values changed by earlier writes.
        serial.respond = [this](const std::string& command) { return controller(command); };
        for (int i = 0; i < CvCount; ++i) {
            controller.cvs[static_cast<std::size_t>(i)] = (i * 7 + 3) & 0xFF;
            image.Store(i, (i * 5 + 1) & 0xFF);
        }
    }
    int Controller(int cv) const { return controller.cvs[static_cast<std::size_t>(cv)]; }

    ScriptedSerial serial;
    FakeController controller;
    InstantPause pause;
    RecordedEvents events;
    CvImage image;
};

// A probe at COM1 against the fixture's controller. CV 0 holds 0*7+3 = 3, so the reply is "CV:000
// Dez:003\r\n", 16 bytes. That reply stands twice, as the exchange's line and as the probe's.
const std::vector<std::string> kFoundProbe = {
    std::string(37, '='),
    "Lok an COM1 suchen",
    "Suche Port an COM1 mit Zugriffsnummer: 7...",
    "Port gefunden COM1:7",
    "suche Lokfahrtregler an COM1:7, sende [000\r]...",
    "sende [000\r] 16 Bytes empfangen...",
    "CV:000 Dez:003\r\n",
    "CV:000 Dez:003\r\n",
    "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: 1,8)"};

// a is taken by value, so the caller's vector is left unchanged and the joined copy is returned.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---------------------------------------------------------------- exchange and probe

TEST_F(Protocol, ExchangeReportsTheCountAfterThePauseButCollectsWhatFollows) {
    // The reply comes in three parts; the first holds only 5 bytes. The test expects the received
    // count to be those 5 bytes, while the text holds everything that followed with the NUL bytes
    // dropped: "CV:0" + "05 Dez:" + "017\r\n" gives "CV:005 Dez:017\r\n".
    serial.respond = [](const std::string&) {
        // Strings holding NUL need explicit lengths. The second literal is split so "\0" is not
        // read together with the following "01" as one octal escape. "05 Dez:\0" is 8 characters
        // and "017\r\n" is 5, giving 13.
        return ScriptedReply{std::string("CV:0\0", 5),
                             std::string("05 Dez:\0"
                                         "017\r\n",
                                         13),
                             ""};
    };
    LinkSession link{serial, pause, events,
                     serial.SerialOpen("COM1", 9600, 0, 8, 1, 0, 1024, 1024)};
    const ExchangeReply reply = Exchange(link, "005\r");
    EXPECT_EQ(events.lines, std::vector<std::string>(
                                {"sende [005\r] 5 Bytes empfangen...", "CV:005 Dez:017\r\n"}));
    EXPECT_EQ(reply.text, "CV:005 Dez:017\r\n");
    EXPECT_EQ(reply.received, 5);
    EXPECT_EQ(reply.markers.cv, 1);
    EXPECT_EQ(reply.markers.dez, 8);
    // The pause total comes to exactly 100 for this single exchange.
    EXPECT_EQ(pause.total, 100);
}

// A session built without a port handle counts as closed. The exchange still reports its send line
// with 0 bytes and an empty reply line, but writes nothing.
TEST_F(Protocol, ExchangeOnAClosedPortSendsNothingAndReportsNothingReceived) {
    LinkSession link{serial, pause, events};
    const ExchangeReply reply = Exchange(link, "d");
    EXPECT_EQ(events.lines, std::vector<std::string>({"sende [d] 0 Bytes empfangen...", ""}));
    EXPECT_TRUE(reply.text.empty());
    EXPECT_EQ(reply.received, 0);
    EXPECT_TRUE(serial.written.empty());
}

// The probe opens the port (handle 7 here), sends "000\r", and closes the port again before
// returning.
TEST_F(Protocol, ProbeFindsTheControllerAndClosesThePortAgain) {
    const ProbeResult probe = Probe(serial, pause, "COM1", events);
    EXPECT_TRUE(probe.found);
    EXPECT_EQ(probe.port, 7);
    EXPECT_EQ(probe.openError.kind, SerialOpenError::Kind::None);
    EXPECT_EQ(probe.reply.text, "CV:000 Dez:003\r\n");
    EXPECT_EQ(events.lines, kFoundProbe);
    EXPECT_FALSE(serial.IsOpenNow());
}

// Missing is produced by asking for an unknown name; busy is produced by holding COM1 open on the
// same scripted port first. Both cases must give a system message, end on "nicht gefunden...", and
// send nothing.
TEST_F(Protocol, ProbeKeepsWhyThePortDidNotOpen) {
    struct Case {
        const char* what;
        bool holdPortFirst;
        SerialOpenError::Kind kind;
    };
    for (const Case& c : {Case{"missing", false, SerialOpenError::Kind::Missing},
                          Case{"busy", true, SerialOpenError::Kind::Busy}}) {
        SCOPED_TRACE(c.what);
        // A fresh port for each case, so one case's held port and writes cannot leak into the
        // other.
        ScriptedSerial port;
        if (c.holdPortFirst) port.SerialOpen("COM1", 9600, 0, 8, 1, 0, 1024, 1024);
        RecordedEvents seen;
        const ProbeResult probe = Probe(port, pause, c.holdPortFirst ? "COM1" : "COM9", seen);
        EXPECT_FALSE(probe.found);
        EXPECT_EQ(probe.port, 0);
        EXPECT_EQ(probe.openError.kind, c.kind);
        EXPECT_FALSE(probe.openError.systemMessage.empty());
        EXPECT_EQ(seen.lines.back(), "nicht gefunden...");
        EXPECT_TRUE(port.written.empty());
    }
}

// ---------------------------------------------------------------- whole runs

TEST_F(Protocol, ReadOfAllCvsFillsTheImageAndReportsEveryExchange) {
    const TransferResult result = ReadAllCvs(serial, pause, "COM1", image, events);

    // The read adds a title line, the port name and access number, and a session line after the
    // probe. Then each CV adds a send line and its reply.
    std::vector<std::string> expected = Joined(
        kFoundProbe, {"-----  Lokfahrtregler auslesen  -----", "Portname: >COM1<, Zugriffsnummer 7",
                      "", "Zugriff erfolgt auf COM1:7", ""});
    std::vector<std::tuple<int, int, int>> progress;
    for (int i = 0; i < CvCount; ++i) {
        const std::string reply = FakeController::Show(i, Controller(i));
        expected.push_back("sende [" + NumberCommand(i) + "] " + std::to_string(reply.size()) +
                           " Bytes empfangen...");
        expected.push_back(reply);
        // done equals the CV's index, so the first report is 0 of CvCount and the last is
        // CvCount-1.
        progress.emplace_back(i, CvCount, i);
        EXPECT_EQ(image.Read(i), Controller(i)) << i;
    }
    EXPECT_EQ(events.lines, expected);
    EXPECT_EQ(events.progress, progress);
    EXPECT_EQ(result.errorCount, 0);
    EXPECT_TRUE(result.failedCvs.empty());
    EXPECT_EQ(result.cvsDone, CvCount);
    EXPECT_FALSE(result.stopped);
    EXPECT_TRUE(result.Reached());
    EXPECT_EQ(result.summary, SummaryLines(0));
    // 129 pauses: one for the probe's command plus one for each of the 128 CVs read.
    EXPECT_EQ(pause.calls, 129);
    EXPECT_FALSE(serial.IsOpenNow());
    // Exactly one close over the whole run, probe included.
    EXPECT_EQ(serial.closes, 1);
}

TEST_F(Protocol, WriteOfAllCvsVerifiesEachAndLeavesTheImageAsItWas) {
    const TransferResult result = WriteAllCvs(serial, pause, "COM1", image, events);

    // The probe's "000\r" comes first. Each CV then takes three commands: its number, "d", then
    // the new value.
    std::vector<std::string> sent = {"000\r"};
    for (int i = 0; i < CvCount; ++i) {
        const int v = (i * 5 + 1) & 0xFF;
        for (const std::string& s : {NumberCommand(i), std::string("d"), NumberCommand(v)})
            sent.push_back(s);
        EXPECT_EQ(Controller(i), v) << i;
        EXPECT_EQ(image.Read(i), v) << i;
    }
    EXPECT_EQ(serial.written, sent);
    // The write has no title line; each CV ends in its verify line and an empty line.
    EXPECT_EQ(std::vector<std::string>(events.lines.begin() + 9, events.lines.begin() + 13),
              std::vector<std::string>(
                  {"Portname: >COM1<, Zugriffsnummer 7", "", "Zugriff erfolgt auf COM1:7", ""}));
    // 13 lines come before the first CV: 9 from the probe and 4 from the session, with no title
    // line. Each of the 128 CVs then takes 8 lines.
    EXPECT_EQ(events.lines.size(), 13u + 128u * 8u);
    // Index 19 is the seventh line of CV 0's block, its verify line padded with 28 dots.
    EXPECT_EQ(events.lines[13 + 6], std::string(28, '.') + "Verify ok...");
    EXPECT_EQ(result.errorCount, 0);
    EXPECT_EQ(result.cvsDone, CvCount);
    // 385 = 1 + 128 * 3: one pause for each command sent.
    EXPECT_EQ(pause.calls, 385);
    EXPECT_FALSE(serial.IsOpenNow());
}

TEST_F(Protocol, FailedCvsAreListedAndCounted) {
    // CV 10 answers with 300, outside a byte, and CV 11 answers naming CV 12. Each counts as one
    // failed CV.
    serial.respond = [this](const std::string& command) {
        ScriptedReply reply = controller(command);
        if (command == "010\r") reply.now = "CV:010 Dez:300\r\n";
        if (command == "011\r") reply.now = "CV:012 Dez:001\r\n";
        return reply;
    };
    const TransferResult read = ReadAllCvs(serial, pause, "COM1", image, events);
    EXPECT_EQ(read.failedCvs, std::vector<int>({10, 11}));
    EXPECT_EQ(read.errorCount, 2);
    // The failed read leaves CV 10 at the image's earlier value, 10*5+1 = 51.
    EXPECT_EQ(image.Read(10), (10 * 5 + 1) & 0xFF);
    EXPECT_EQ(read.summary, std::vector<std::string>({std::string(54, '#'),
                                                      "Achtung, es sind 2 Fehler aufgetreten...",
                                                      std::string(54, '#')}));
    EXPECT_EQ(ErrorMessageText(read.errorCount), "Es sind 2 Fehler aufgetreten.");

    // No port: one failure, no CV named.
    const TransferResult missing = WriteAllCvs(serial, pause, "COM9", image, events);
    EXPECT_EQ(missing.errorCount, 1);
    EXPECT_TRUE(missing.failedCvs.empty());
    EXPECT_FALSE(missing.Reached());
    EXPECT_EQ(missing.probe.openError.kind, SerialOpenError::Kind::Missing);
    EXPECT_EQ(ErrorMessageText(missing.errorCount), "Es ist 1 Fehler aufgetreten.");
}

// ---------------------------------------------------------------- stop and chosen CVs

TEST_F(Protocol, StopAfterCv40ClosesThePortAndLeavesTheRestUntouched) {
    // Each direction gets its own port, controller and image, so the write, close and progress
    // counts belong to that direction alone.
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        ScriptedSerial port;
        FakeController device;
        port.respond = [&device](const std::string& command) { return device(command); };
        // Controller 200 against image 9: any CV that still holds its starting value was not
        // transferred.
        for (int i = 0; i < CvCount; ++i) device.cvs[static_cast<std::size_t>(i)] = 200;
        CvImage local;
        for (int i = 0; i < CvCount; ++i) local.Store(i, 9);
        RecordedEvents seen;
        seen.stopAfter = 41;  // CVs 0..40 done

        const TransferResult result = write ? WriteAllCvs(port, pause, "COM1", local, seen)
                                            : ReadAllCvs(port, pause, "COM1", local, seen);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.cvsDone, 41);
        EXPECT_EQ(result.cvsAsked, CvCount);
        EXPECT_FALSE(port.IsOpenNow());
        EXPECT_EQ(port.closes, 1);
        // The probe's command plus one command per CV for a read, or three for a write.
        const std::size_t perCv = write ? 3 : 1;
        ASSERT_EQ(port.written.size(), 1 + 41 * perCv);
        if (write) {
            // The last thing sent is a value, never a "d" without its value.
            EXPECT_EQ(std::vector<std::string>(port.written.end() - 3, port.written.end()),
                      std::vector<std::string>({"040\r", "d", "009\r"}));
        }
        for (int i = 0; i < CvCount; ++i) {
            // Only CVs 0..40 move, toward the controller when writing and toward the image when
            // reading.
            const int expectedDevice = write && i <= 40 ? 9 : 200;
            const int expectedImage = !write && i <= 40 ? 200 : 9;
            EXPECT_EQ(device.cvs[static_cast<std::size_t>(i)], expectedDevice) << i;
            EXPECT_EQ(local.Read(i), expectedImage) << i;
        }
    }
}

// CV 200 is outside 0..127 and is dropped. The others are sent in the order given, and progress
// counts only the 3 kept.
TEST_F(Protocol, WriteOfChosenCvsSendsThoseAlone) {
    const TransferResult result = WriteCvs(serial, pause, "COM1", image, {3, 17, 200, 64}, events);

    std::vector<std::string> sent = {"000\r"};
    for (const int cv : {3, 17, 64}) {
        for (const std::string& s :
             {NumberCommand(cv), std::string("d"), NumberCommand(image.Read(cv))})
            sent.push_back(s);
    }
    EXPECT_EQ(serial.written, sent);
    EXPECT_EQ(events.progress,
              (std::vector<std::tuple<int, int, int>>{{0, 3, 3}, {1, 3, 17}, {2, 3, 64}}));
    for (int i = 0; i < CvCount; ++i) {
        const bool chosen = i == 3 || i == 17 || i == 64;
        EXPECT_EQ(Controller(i), chosen ? image.Read(i) : (i * 7 + 3) & 0xFF) << i;
    }
    EXPECT_EQ(result.cvsAsked, 3);
    EXPECT_EQ(result.cvsDone, 3);
    EXPECT_EQ(result.errorCount, 0);
    // 13 lines before the CVs, then 8 for each of the three CVs written.
    EXPECT_EQ(events.lines.size(), 13u + 3u * 8u);
    EXPECT_EQ(result.summary, SummaryLines(0));
}

TEST_F(Protocol, WriteOfChangedCvsReadsOnceAndWritesOnlyWhatDiffers) {
    // The controller holds (i * 7 + 3); the wanted image differs in CVs 5, 6, 64 and 127,
    // CV 20 cannot be read, and CV 100 differs but is not chosen.
    CvImage wanted;
    for (int i = 0; i < CvCount; ++i) wanted.Store(i, Controller(i));
    // The +1 stays within a byte for all five CVs; CV 64, for instance, goes from 195 to 196.
    for (const int cv : {5, 6, 64, 100, 127}) wanted.Store(cv, Controller(cv) + 1);
    serial.respond = [this](const std::string& command) {
        ScriptedReply reply = controller(command);
        // This size holds only while the read pass reaches CV 20. In the write pass more commands
        // have gone out, so its "020\r" is answered normally.
        if (command == "020\r" && serial.written.size() == 1 + 21) reply.now = "";
        return reply;
    };
    std::vector<int> chosen;
    for (int i = 0; i < CvCount; ++i)
        if (i != 100) chosen.push_back(i);

    const ChangedWriteResult changed =
        WriteChangedCvs(serial, pause, "COM1", wanted, chosen, events);
    // CV 20 could not be read, so its current value is unknown and it is written anyway. CV 100
    // differs but was not chosen, so it is left alone.
    EXPECT_EQ(changed.writtenCvs, std::vector<int>({5, 6, 20, 64, 127}));
    EXPECT_EQ(changed.unreadCvs, std::vector<int>({20}));
    EXPECT_EQ(changed.transfer.errorCount, 0);
    // before keeps the value read from the controller, while the controller itself now holds the
    // wanted value.
    EXPECT_EQ(changed.before.Read(64), Controller(64) - 1);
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
    // Every chosen CV is read once under Reading, then each written CV is reported under Writing.
    std::vector<LinkPass> passes(128, LinkPass::Reading);
    passes.insert(passes.end(), 5, LinkPass::Writing);
    EXPECT_EQ(events.passes, passes);
    EXPECT_EQ(Controller(100), (100 * 7 + 3) & 0xFF);
    EXPECT_EQ(Controller(64), wanted.Read(64));
    EXPECT_EQ(serial.closes, 1);
    // Index 9 is the line right after the 9 probe lines. This run opens with the read title,
    // unlike a plain write.
    EXPECT_EQ(events.lines[9], "-----  Lokfahrtregler auslesen  -----");

    // Stopped during the read: nothing is written.
    ScriptedSerial port;
    FakeController device;
    port.respond = [&device](const std::string& command) { return device(command); };
    RecordedEvents seen;
    // The stop arrives after 10 reads, so only the probe's command and those 10 reads reach the
    // port.
    seen.stopAfter = 10;
    const ChangedWriteResult stopped = WriteChangedCvs(port, pause, "COM1", wanted, chosen, seen);
    EXPECT_TRUE(stopped.transfer.stopped);
    EXPECT_TRUE(stopped.writtenCvs.empty());
    EXPECT_EQ(port.written.size(), 1u + 10u);
    EXPECT_FALSE(port.IsOpenNow());
}

}  // namespace
