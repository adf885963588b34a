// SPDX-License-Identifier: GPL-3.0-or-later
// The controller handlers end to end: the real window, the POSIX serial facility on a
// pseudo-terminal, the controller emulator as a separate process, and the real 100 ms
// pause. What the emulator says is computed with its own controller model, so the log
// can be checked byte for byte. These runs take as long as the real ones (13 s and 39 s).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <bitset>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "core/text_ops.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "gui/handlers/controller_handlers.h"
#include "gui/handlers/task_handlers.h"
#include "gui/handlers/transfer_runner.h"
#include "gui/program.h"
#include "link/exchange.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "link/sleep_pause.h"
#include "tasks/controller_tasks.h"
#include "tests/link/emulator_process.h"
#include "tests/link/port_open_check.h"
#include "tests/link/pty_support.h"
#include "tests/support/gui_harness.h"
#include "tools/emulator/controller_model.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSuccessRule(54, '=');
const std::string kSuccessText = " Der Zugriff auf den Lokfahrtregler war erfolgreich...";

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The real pause, with a look at the world at a chosen pause.
class ObservingPause : public PauseFacility {
  public:
    void Pause(int milliseconds) override {
        ++calls;
        if (calls == observeAt && observe) observe();
        sleep.Pause(milliseconds);
    }
    SleepPause sleep;
    int calls = 0;
    int observeAt = 0;
    std::function<void()> observe;
};

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < CvCount; ++i) controllerCvs.Store(i, (i * 37 + 11) & 0xFF);
        std::ofstream(File("cvs.txt"), std::ios::binary) << CvListFileBytes(controllerCvs);
        h = std::make_unique<GuiHarness>(&serial, &pause);
    }

    std::string File(const char* name) { return dir.filePath(name).toStdString(); }

    // What the write tests put into the window: every CV other than the controller holds.
    CvImage PutWriteImage() {
        CvImage written;
        for (int i = 0; i < CvCount; ++i) {
            written.Store(i, (255 - i * 3) & 0xFF);
            h->editor().cvImage.Store(i, written.Read(i));
        }
        return written;
    }

    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        for (int i = 0; i < h->controls().CountItems(Id::ReportList); ++i)
            lines.push_back(h->controls().ItemText(Id::ReportList, i));
        return lines;
    }

    // The port number the window's probe got, from its report line "Suche Port an ... mit
    // Zugriffsnummer: N...".
    std::int32_t ProbedPortNumber() {
        for (const std::string& line : Log()) {
            const std::size_t at = line.find("Zugriffsnummer: ");
            if (line.rfind("Suche Port an ", 0) == 0 && at != std::string::npos)
                return static_cast<std::int32_t>(std::atoi(line.c_str() + at + 16));
        }
        return 0;
    }

    // Runs a button's handler and waits for its transfer to end, as the user does.
    void Click(void (*handler)(HandlerContext&)) {
        handler(h->window());
        h->Settle();
    }

    QTemporaryDir dir;
    CvImage controllerCvs;
    PosixSerial serial;
    ObservingPause pause;
    std::unique_ptr<GuiHarness> h;
};

TEST_F(EndToEnd, ReadOfAllCvsAndItsReportFile) {
    EmulatorProcess emulator({"--cvs", File("cvs.txt"), "--log", File("received.bin")});
    ASSERT_FALSE(emulator.path.empty());
    h->controls().SetText(Id::PortCombo, emulator.path);
    int secondProgram = -1;
    pause.observeAt = 60;
    pause.observe = [&] { secondProgram = SecondProgramOpens(emulator.path); };

    const auto start = Clock::now();
    Click(ReadClicked);
    const double seconds = SecondsSince(start);

    EXPECT_EQ(secondProgram, 3) << "another program could take the port while the read held it";
    EXPECT_EQ(SecondProgramOpens(emulator.path), 0) << "the port or its lock was left behind";
    // One real pause for the probe and for each CV, and little time beyond them.
    EXPECT_EQ(pause.calls, 129);
    EXPECT_GE(seconds, 12.9);
    EXPECT_LT(seconds, 20.0);

    // The transcript itself is the session's golden test; here: the summary on top, the
    // probe, and one exchange per CV with the emulator's reply.
    const std::vector<std::string> lines = Log();
    ASSERT_EQ(lines.size(), 3u + 14u + 2u * 128u);
    EXPECT_EQ(
        std::vector<std::string>(lines.begin(), lines.begin() + 4),
        std::vector<std::string>({kSuccessRule, kSuccessText, kSuccessRule, std::string(37, '=')}));
    EXPECT_EQ(lines.back().substr(0, 15),
              "CV:127 Dez:" + LastChars("00" + std::to_string(controllerCvs.Read(127)), 3) + " ");
    std::string received = "000\r";
    for (int i = 0; i < CvCount; ++i) received += NumberCommand(i);
    for (int i = 0; i < CvCount; ++i)
        EXPECT_EQ(h->editor().cvImage.Read(i), controllerCvs.Read(i)) << i;
    EXPECT_EQ(h->controls().ItemText(Id::FileCvList, 127),
              "127," + std::to_string(controllerCvs.Read(127)));
    EXPECT_TRUE(h->dialogs.Messages().empty());

    // The report file holds exactly these lines, each ended by a carriage return.
    std::string report;
    for (const std::string& line : lines) report += line + "\r";
    h->dialogs.answers.push_back(File("Report_.txt"));
    Click(SaveReportClicked);
    EXPECT_EQ(FileBytes(File("Report_.txt")), report);

    EXPECT_EQ(emulator.StopByEof(), 0);
    EXPECT_EQ(FileBytes(File("received.bin")), received);
}

TEST_F(EndToEnd, WriteOfAllCvs) {
    EmulatorProcess emulator(
        {"--cvs", File("cvs.txt"), "--log", File("received.bin"), "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    h->controls().SetText(Id::PortCombo, emulator.path);
    const CvImage written = PutWriteImage();

    h->dialogs.questionAnswers = {true};  // another loco number goes onto it: yes
    const auto start = Clock::now();
    Click(WriteClicked);
    const double seconds = SecondsSince(start);
    EXPECT_EQ(h->dialogs.Questions().size(), 1u);
    // 387 pauses: the probe, the loco number's two CVs, three per CV.
    EXPECT_EQ(pause.calls, 387);
    EXPECT_GE(seconds, 38.7);
    EXPECT_LT(seconds, 50.0);
    EXPECT_EQ(SecondProgramOpens(emulator.path), 0) << "the port was left open";

    const std::vector<std::string> lines = Log();
    // The summary, what changed, the probe and the opening, the two exchanges of the loco
    // number, and the CVs.
    ASSERT_EQ(lines.size(), 3u + 1u + 13u + 2u * 2u + 8u * 128u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              std::vector<std::string>({kSuccessRule, kSuccessText, kSuccessRule}));
    EXPECT_EQ(lines[3].rfind("Geändert: CV ", 0), 0u) << lines[3];
    std::string received = "000\r001\r002\r";
    for (int i = 0; i < CvCount; ++i) {
        for (const std::string& command :
             {NumberCommand(i), std::string("d"), NumberCommand(written.Read(i))})
            received += command;
        EXPECT_EQ(lines[21 + 8 * static_cast<std::size_t>(i) + 6],
                  "............................Verify ok...")
            << i;
    }
    EXPECT_TRUE(h->dialogs.Messages().empty());
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(h->editor().cvImage.Read(i), written.Read(i));

    EXPECT_EQ(emulator.StopByEof(), 0);
    EXPECT_EQ(FileBytes(File("received.bin")), received);
    EXPECT_EQ(FileBytes(File("saved.txt")), CvListFileBytes(written));

    // The history holds what the write wrote and, CV by CV, what it overwrote.
    const std::vector<Snapshot> history = ListHistory(HistoryFolder());
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].kind, SnapshotKind::Written);
    EXPECT_EQ(FileBytes(history[0].path), CvListFileBytes(written));
    EXPECT_EQ(history[1].kind, SnapshotKind::BeforeWrite);
    EXPECT_EQ(FileBytes(history[1].path), CvListFileBytes(controllerCvs));
}

// Esc is the one key a transfer takes: it stops the write after the CV in hand, the port
// is free at once, and the report and the history say how far it got.
TEST_F(EndToEnd, EscStopsAWriteAfterTheCurrentCv) {
    EmulatorProcess emulator(
        {"--cvs", File("cvs.txt"), "--log", File("received.bin"), "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    h->controls().SetText(Id::PortCombo, emulator.path);
    const CvImage written = PutWriteImage();
    const auto verified = [&] {
        const std::vector<std::string> lines = Log();
        return static_cast<int>(
            std::count(lines.begin(), lines.end(), std::string(28, '.') + "Verify ok..."));
    };

    h->dialogs.questionAnswers = {true};  // another loco number goes onto it: yes
    WriteClicked(h->window());
    const auto keyAt = [&](int cvs, Qt::Key key) {
        while (h->TransferShowing() && verified() < cvs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QTest::keyClick(h->Window(), key);
        QTest::keyClick(h->Widget(Id::ReportList), key);
    };
    // Other keys are dropped as ever.
    keyAt(5, Qt::Key_Return);
    keyAt(8, Qt::Key_Space);
    keyAt(12, Qt::Key_Escape);
    const int doneAtEsc = verified();
    const auto escAt = Clock::now();
    h->Settle();
    const double seconds = SecondsSince(escAt);
    EXPECT_EQ(SecondProgramOpens(emulator.path), 0) << "the port was left open";

    const int done = verified();
    // The CV in hand, and at most one more whose start was on its way to the window.
    EXPECT_GE(done, doneAtEsc);
    EXPECT_LE(done, doneAtEsc + 2);
    EXPECT_LT(seconds, 0.8);
    const std::vector<std::string> lines = Log();
    EXPECT_EQ(lines.back(), "Zugriff abgebrochen nach CV " + std::to_string(done - 1) + " (" +
                                std::to_string(done) + " von 128 CVs)");
    EXPECT_EQ(lines[1], kSuccessText);
    EXPECT_TRUE(h->dialogs.Messages().empty());

    EXPECT_EQ(emulator.StopByEof(), 0);
    std::string received = "000\r001\r002\r";
    for (int i = 0; i < done; ++i)
        for (const std::string& command :
             {NumberCommand(i), std::string("d"), NumberCommand(written.Read(i))})
            received += command;
    EXPECT_EQ(FileBytes(File("received.bin")), received);
    CvImage controller = controllerCvs;
    std::bitset<CvCount> touched;
    for (int i = 0; i < done; ++i) {
        controller.Store(i, written.Read(i));
        touched.set(static_cast<std::size_t>(i));
    }
    EXPECT_EQ(FileBytes(File("saved.txt")), CvListFileBytes(controller));

    const std::vector<Snapshot> history = ListHistory(HistoryFolder());
    ASSERT_EQ(history.size(), 2u);
    // What the write really wrote, so an undo puts back just that.
    EXPECT_EQ(FileBytes(history[0].path), CvListFileBytes(written, touched));
    EXPECT_EQ(FileBytes(history[1].path), CvListFileBytes(controllerCvs, touched));
    std::printf("Esc after %d CVs: stopped after %d, %.2f s later\n", doneAtEsc, done, seconds);
}

TEST_F(EndToEnd, HangUpAfterCv40EndsTheReadInTime) {
    // The probe and CVs 0 to 39 are answered; the command for CV 40 makes it hang up.
    EmulatorProcess emulator({"--cvs", File("cvs.txt"), "--fault", "hangup-after=41"});
    ASSERT_FALSE(emulator.path.empty());
    h->controls().SetText(Id::PortCombo, emulator.path);
    for (int i = 0; i < CvCount; ++i) h->editor().cvImage.Store(i, 77);

    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    Click(ReadClicked);
    const double seconds = SecondsSince(start);
    const double cpu = CpuSeconds() - cpuBefore;

    // The probe and 41 commands, the last of them the one that meets the hang-up: no CV is
    // asked after it, and no retry. Their pauses take 4.2 s, and the read ends within a
    // second of the hang-up.
    const auto log = Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.starts_with("sende ["); }),
              42);
    EXPECT_EQ(pause.calls, 42);
    EXPECT_LT(seconds, 4.2 + 1.0);
    EXPECT_LT(cpu, 3.0);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(h->editor().cvImage.Read(i), controllerCvs.Read(i)) << i;
    for (int i = 40; i < CvCount; ++i) EXPECT_EQ(h->editor().cvImage.Read(i), 77) << i;
    // On top where the line went, then the summary with the one CV that failed, and the
    // CVs that were not read.
    const std::string cut =
        "Verbindung bei CV 40 verloren (Adapter abgezogen?): CV 0-39 gelesen, CV 40 unbekannt, "
        "CV 41-127 nicht gelesen.";
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], cut);
    EXPECT_EQ(log[2], "Achtung, es ist 1 Fehler aufgetreten...");
    EXPECT_EQ(log[4], "Nicht gelesen: CV 40-127");
    EXPECT_EQ(log[5], std::string(37, '='));
    ASSERT_EQ(h->dialogs.Messages().size(), 1u);
    EXPECT_EQ(h->dialogs.Messages()[0].text, cut);
    EXPECT_EQ(serial.SerialIsOpen(ProbedPortNumber()), 0) << "the port was left open";
    EXPECT_EQ(emulator.WaitForExit(1000), 0) << "the emulator ends after its hang-up";
    std::printf("hang-up read: %.2f s wall, %.2f s CPU\n", seconds, cpu);
}

// Whether this process still has a descriptor of the device (a pseudo-terminal whose
// master is gone shows as "... (deleted)").
bool HoldsDevice(const std::string& device) {
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (!error && (target == device || target == device + " (deleted)")) return true;
    }
    return false;
}

// The adapter is pulled in the middle of a write and comes back under the same stable name
// on another device, as a re-plugged adapter gets another ttyUSB number: the same window
// writes again on that name, without a restart, and keeps nothing of the old device.
TEST_F(EndToEnd, AReplugUnderTheSameNameNeedsNoRestart) {
    // The probe, the loco number's two CVs, CV 0 to 56 and CV 57's number are answered;
    // CV 57's "d" hangs up.
    EmulatorProcess pulled(
        {"--cvs", File("cvs.txt"), "--fault", "hangup-after=175", "--save", File("pulled.txt")});
    ASSERT_FALSE(pulled.path.empty());
    const std::string stable = File("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    std::filesystem::create_symlink(pulled.path, stable);
    h->controls().SetText(Id::PortCombo, stable);
    CvImage wanted;  // differs from the controller in every CV
    for (int i = 0; i < CvCount; ++i) wanted.Store(i, (255 - i * 3) & 0xFF);
    h->editor().cvImage = wanted;
    h->dialogs.questionAnswers = {true};  // yes, another loco number goes onto it

    Click(WriteClicked);
    // Where it was cut and how to finish it, on top of the report and in the message.
    const std::string cut =
        "Verbindung bei CV 57 verloren (Adapter abgezogen?): CV 0-56 geschrieben und geprüft, CV "
        "57 unbekannt, CV 58-127 nicht geschrieben.";
    const std::string finish =
        "Nach dem Wiedereinstecken: „Nur Änderungen schreiben“ schreibt den Rest";
    EXPECT_EQ(Log().at(0), cut);
    EXPECT_EQ(Log().at(1), finish);
    ASSERT_FALSE(h->dialogs.Messages().empty()) << "the cut write was not said";
    EXPECT_EQ(h->dialogs.Messages().back().text, cut + "\n\n" + finish);
    ASSERT_EQ(pulled.WaitForExit(5000), 0);
    EXPECT_FALSE(HoldsDevice(pulled.path)) << "a descriptor of the pulled device is kept";
    CvImage halfway = controllerCvs;
    for (int i = 0; i < 57; ++i) halfway.Store(i, wanted.Read(i));
    ASSERT_EQ(FileBytes(File("pulled.txt")), CvListFileBytes(halfway));

    // Another device took the old number meanwhile, so the adapter comes back under a new one.
    const PtyPair meanwhile;
    EmulatorProcess back({"--cvs", File("pulled.txt"), "--save", File("back.txt")});
    ASSERT_FALSE(back.path.empty());
    ASSERT_NE(back.path, pulled.path);
    std::filesystem::remove(stable);
    std::filesystem::create_symlink(back.path, stable);
    const std::size_t messages = h->dialogs.Messages().size();

    // As the window said: the changes, which are the CVs the cut write did not reach.
    Click(WriteChangesClicked);
    const std::vector<std::string> lines = Log();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Geschrieben und geprüft: CV 57-127");
    EXPECT_EQ(lines[2], kSuccessText);
    EXPECT_EQ(h->dialogs.Messages().size(), messages);
    EXPECT_EQ(SecondProgramOpens(stable), 0) << "the port was left open";
    EXPECT_EQ(back.StopByEof(), 0);
    EXPECT_EQ(FileBytes(File("back.txt")), CvListFileBytes(wanted));
}

TEST_F(EndToEnd, BabbleDoesNotHang) {
    struct Case {
        const char* what;
        std::vector<std::string> faultFrom;
        int errors;
        double limit;  // seconds
    };
    // Command 122 is the read of CV 120: the last eight CVs meet a line that never
    // stops, and each of their replies, and of their retries, is cut off by the
    // collection's bounds (2 s at most, or 64 KiB, whichever comes first: on a busy
    // machine the emulator babbles slower and the time bound ends them).
    const double cutReply = 2.5;
    const Case cases[] = {
        {"babble answers the probe", {}, 1, 5.0},
        {"babble from CV 120 on",
         {"--fault-from", "122"},
         8,
         13.0 + 8 * (1 + kDefaultRetries) * cutReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = {"--cvs", File("cvs.txt"), "--fault", "babble"};
        options.insert(options.end(), c.faultFrom.begin(), c.faultFrom.end());
        EmulatorProcess emulator(options);
        ASSERT_FALSE(emulator.path.empty());
        h->controls().SetText(Id::PortCombo, emulator.path);

        const auto start = Clock::now();
        Click(ReadClicked);
        const double seconds = SecondsSince(start);
        EXPECT_LT(seconds, c.limit);
        EXPECT_EQ(Log()[1], c.errors == 1 ? "Achtung, es ist 1 Fehler aufgetreten..."
                                          : "Achtung, es sind " + std::to_string(c.errors) +
                                                " Fehler aufgetreten...");
        EXPECT_NE(ProbedPortNumber(), 0);
        EXPECT_EQ(serial.SerialIsOpen(ProbedPortNumber()), 0) << "the port was left open";
        std::size_t longest = 0;
        for (const std::string& line : Log()) longest = std::max(longest, line.size());
        EXPECT_LE(longest, 64u * 1024u + 8u);
        std::printf("%s: %.2f s, longest log line %zu bytes\n", c.what, seconds, longest);
    }
}

}  // namespace
