// SPDX-License-Identifier: GPL-3.0-or-later
// ravelta-cli end to end: the real binary as a child process, the controller emulator on a
// pseudo-terminal, the real 100 ms pause. What the program claims (exit code, files,
// messages) is checked against what the emulator received and holds afterwards. A read
// takes 13 s and a write 39 s, as on the real controller.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "core/encoding.h"
#include "core/settings.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "gui/handlers/controller_handlers.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "link/sleep_pause.h"
#include "tests/cli/cli_process.h"
#include "tests/link/emulator_process.h"
#include "tests/link/port_open_check.h"
#include "tests/link/pty_support.h"
#include "tests/support/gui_harness.h"
#include "tools/emulator/controller_model.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReadMs = 60000;
constexpr int kWriteMs = 120000;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

CvImage ValuesOf(const std::string& bytes) {
    CvImage image;
    for (const std::string& line : SplitCvListLines(bytes)) ApplyCvListLine(image, line);
    return image;
}

bool SameValues(const CvImage& a, const CvImage& b) {
    for (int cv = 0; cv < CvCount; ++cv)
        if (a.Read(cv) != b.Read(cv)) return false;
    return true;
}

std::string ValuesText(const CvImage& image) {
    std::string text;
    for (int cv = 0; cv < CvCount; ++cv) text += std::to_string(image.Read(cv)) + " ";
    return text;
}

CvImage Pattern(int factor, int offset) {
    CvImage image;
    for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, (cv * factor + offset) & 0xFF);
    return image;
}

// The commands in the emulator's log of received bytes, cut as the emulator cuts them: "005"
// for a number command with its carriage return, "d" for the edit command.
std::vector<std::string> Commands(const std::string& log) {
    CommandReader reader;
    std::vector<std::string> commands = reader.Feed(log);
    if (!reader.Pending().empty()) commands.push_back(reader.Pending() + "(unended)");
    return commands;
}

std::string Three(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// The probe and a read of all CVs, as the emulator receives them.
std::vector<std::string> ReadCommands() {
    std::vector<std::string> commands = {"000"};
    for (int cv = 0; cv < CvCount; ++cv) commands.push_back(Three(cv));
    return commands;
}

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

QJsonObject ParseObject(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

class CliEndToEnd : public ::testing::Test {
  protected:
    // The Lokliste each transfer files into is this run's, never the user's own, and
    // apart from the files a test looks at.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(dataHome.isValid());
        setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
    }
    QTemporaryDir dataHome;
    // A test that points the history elsewhere gives the next one the folder of this run
    // back, never the user's own.
    void TearDown() override {
        setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
        unsetenv("RAVELTA_HISTORY");
    }
    const std::string stateHome =
        std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    std::string File(const char* name) const { return dir.filePath(name).toStdString(); }

    // The emulator's starting CVs, in a layout of its own (no spaces, LF, backwards), so
    // that a list the program saves in the strict layout cannot be a copy of it.
    std::string ControllerList(const CvImage& cvs) {
        std::string text;
        for (int cv = CvCount - 1; cv >= 0; --cv)
            text += std::to_string(cv) + "," + std::to_string(cvs.Read(cv)) + "\n";
        WriteBytes(File("controller.txt"), text);
        return File("controller.txt");
    }

    QTemporaryDir dir;
    const CvImage controllerCvs = Pattern(37, 11);
};

TEST_F(CliEndToEnd, ProbeFindsTheControllerOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::vector<std::string> emulatorOptions;
        int exitCode;
        std::string out;  // DEV stands for the device path
        std::string err;
    };
    const Case cases[] = {
        {"a controller", {}, 0, "Lokfahrtregler an DEV gefunden.\n", ""},
        {"silence",
         {"--fault", "silent"},
         1,
         "",
         "ravelta-cli: kein Lokfahrtregler an DEV: keine Antwort auf die Abfrage von CV 0\n"},
        {"an answer without markers",
         {"--fault", "no-markers"},
         1,
         "",
         "ravelta-cli: kein Lokfahrtregler an DEV: Antwort ohne \"CV:\" und \"Dez:\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatorProcess emulator(c.emulatorOptions);
        ASSERT_FALSE(emulator.path.empty());
        const auto dev = [&](std::string text) {
            const std::size_t at = text.find("DEV");
            if (at != std::string::npos) text.replace(at, 3, emulator.path);
            return text;
        };
        const CliResult r = RunCli({"probe", "-p", emulator.path});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, dev(c.out));
        EXPECT_TRUE(r.err.starts_with(dev(c.err))) << r.err;
    }
}

// The list holds the controller's CVs in the strict layout, and the report file is the
// one the window saves after a read of the same controller.
TEST_F(CliEndToEnd, ReadSavesTheControllersListAndTheWindowsReport) {
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs)});
    ASSERT_FALSE(emulator.path.empty());

    const CliResult r = RunCli(
        {"read", "-p", emulator.path, "-o", File("read.txt"), "--report", File("cli-report.txt")},
        kReadMs);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("128 CVs von " + emulator.path + " gelesen"), std::string::npos) << r.err;
    EXPECT_EQ(FileBytes(File("read.txt")), CvListFileBytes(controllerCvs));

    PosixSerial serial;
    SleepPause pause;
    GuiHarness window(&serial, &pause);
    window.controls().SetText(Id::PortCombo, emulator.path);
    ReadClicked(window.window());
    window.Settle();
    ASSERT_EQ(window.controls().ItemText(Id::ReportList, 1),
              " Der Zugriff auf den Lokfahrtregler war erfolgreich...");
    std::vector<std::string> lines;
    for (int i = 0; i < window.controls().CountItems(Id::ReportList); ++i)
        lines.push_back(window.controls().ItemText(Id::ReportList, i));
    ASSERT_GT(lines.size(), 128u * 2);
    EXPECT_EQ(FileBytes(File("cli-report.txt")), ReportFileBytes(lines));
}

// A list is written only when every CV was read: a partial one could restore a controller
// with wrong values later.
TEST_F(CliEndToEnd, ReadThatLosesCvsWritesNoList) {
    // Command 120 is the read of CV 118: CVs 118 to 127 get values out of range.
    EmulatorProcess emulator(
        {"--cvs", ControllerList(controllerCvs), "--fault", "out-of-range", "--fault-from", "120"});
    ASSERT_FALSE(emulator.path.empty());

    const CliResult r = RunCli(
        {"read", "-p", emulator.path, "-o", File("read.txt"), "--report", File("report.txt")},
        kReadMs);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("10 CVs ließen sich nicht lesen (CV 118-127); keine CV-Liste geschrieben"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(File("read.txt")));
    // The report tells what went wrong, so it is kept.
    EXPECT_TRUE(FileBytes(File("report.txt")).starts_with(ReportFileBytes(SummaryLines(10))));
}

// One controller for the write and three verifies: the first against the list just
// written, then against a list with one CV changed, in words and as JSON.
TEST_F(CliEndToEnd, WriteThenVerify) {
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs), "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    const CvImage wanted = Pattern(-3, 255);
    WriteBytes(File("wanted.txt"), CvListFileBytes(wanted));
    CvImage changed = wanted;
    changed.Store(17, wanted.Read(17) + 1);
    WriteBytes(File("changed.txt"), CvListFileBytes(changed));
    const std::string inFile = std::to_string(changed.Read(17));
    const std::string onController = std::to_string(wanted.Read(17));

    const CliResult write = RunCli({"write", "-p", emulator.path, File("wanted.txt")}, kWriteMs);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_NE(write.err.find("128 CVs nach " + emulator.path + " geschrieben und geprüft."),
              std::string::npos)
        << write.err;

    const CliResult same = RunCli({"verify", "-p", emulator.path, File("wanted.txt")}, kReadMs);
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_TRUE(same.out.starts_with("Gleich:")) << same.out;
    // The same list again changes nothing, and the write says so as the window does.
    EXPECT_EQ(write.err.find("Nichts geändert"), std::string::npos) << write.err;
    const CliResult again =
        RunCli({"write", "--fast", "-p", emulator.path, File("wanted.txt")}, kWriteMs);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("geschrieben und geprüft. Nichts geändert: der Lokfahrtregler hielt "
                             "diese Werte schon."),
              std::string::npos)
        << again.err;

    const CliResult differs = RunCli({"verify", "-p", emulator.path, File("changed.txt")}, kReadMs);
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    const std::vector<std::string> out = SplitCvListLines(differs.out);
    std::vector<std::string> cvLines;
    for (const std::string& line : out)
        if (line.starts_with("CV ")) cvLines.push_back(line);
    ASSERT_EQ(cvLines.size(), 1u) << differs.out;
    EXPECT_TRUE(cvLines[0].starts_with("CV 17: ")) << cvLines[0];
    EXPECT_TRUE(cvLines[0].ends_with("Datei " + inFile + ", Lokfahrtregler " + onController))
        << cvLines[0];

    const CliResult json =
        RunCli({"verify", "--json", "-p", emulator.path, File("changed.txt")}, kReadMs);
    EXPECT_EQ(json.exitCode, 1) << json.err;
    const QJsonObject result = ParseObject(json.out);
    const QJsonArray differences = result["differences"].toArray();
    ASSERT_EQ(differences.size(), 1) << json.out;
    const QJsonObject d = differences[0].toObject();
    EXPECT_EQ(d["cv"].toInt(-1), 17);
    EXPECT_EQ(d["file"].toInt(-1), changed.Read(17));
    EXPECT_EQ(d["controller"].toInt(-1), wanted.Read(17));
    EXPECT_TRUE(result["failed"].toArray().isEmpty()) << json.out;

    ASSERT_EQ(emulator.StopByEof(), 0);
    const CvImage saved = ValuesOf(FileBytes(File("saved.txt")));
    EXPECT_TRUE(SameValues(saved, wanted)) << ValuesText(saved);
}

// Only the CVs that the list names and that differ are written; a CV the list does not
// name keeps the controller's value.
TEST_F(CliEndToEnd, WriteOnlyChangedWritesOnlyTheDifferingCvs) {
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs), "--log", File("received.bin"),
                              "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    const std::vector<int> differing = {0, 17, 64, 100, 127};
    CvImage wanted = controllerCvs;
    for (const int cv : differing) wanted.Store(cv, controllerCvs.Read(cv) ^ 0x5A);
    std::string list;
    for (int cv = 0; cv < CvCount; ++cv)
        if (cv < 20 || cv > 29) list += FormatCvListLine(cv, wanted.Read(cv)) + "\r\n";
    WriteBytes(File("wanted.txt"), list);

    const CliResult r =
        RunCli({"write", "--only-changed", "-p", emulator.path, File("wanted.txt")}, kReadMs);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("5 CVs nach " + emulator.path +
                         " geschrieben und geprüft: CV 0, 17, 64, 100, 127"),
              std::string::npos)
        << r.err;
    ASSERT_EQ(emulator.StopByEof(), 0);

    const std::vector<std::string> commands = Commands(FileBytes(File("received.bin")));
    std::vector<int> edited;
    for (std::size_t i = 1; i < commands.size(); ++i)
        if (commands[i] == "d") edited.push_back(std::stoi(commands[i - 1]));
    EXPECT_EQ(edited, differing);
    // All of it: the probe, one read of every CV, then each edit with its value.
    std::vector<std::string> expected = ReadCommands();
    for (const int cv : differing)
        expected.insert(expected.end(), {Three(cv), "d", Three(wanted.Read(cv))});
    EXPECT_EQ(commands, expected);

    const CvImage saved = ValuesOf(FileBytes(File("saved.txt")));
    EXPECT_TRUE(SameValues(saved, wanted)) << ValuesText(saved);
}

// Lines of the emulator's log after the first `skip` commands, as "NNN" and "d".
std::vector<int> EditedCvs(const std::vector<std::string>& commands, std::size_t from) {
    std::vector<int> edited;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < commands.size(); ++i)
        if (commands[i] == "d") edited.push_back(std::stoi(commands[i - 1]));
    return edited;
}

// A line that loses the first reply of CVs 10 and 20: with retries the read succeeds,
// without them it fails; and a history that cannot be written costs one warning line and
// changes neither the exit code nor the report. Reads of CVs 0-30 keep it short.
TEST_F(CliEndToEnd, RetriesCureAFlakyLineAndTheHistoryNeverDecides) {
    const std::vector<std::string> flaky = {
        "--cvs", ControllerList(controllerCvs), "--fault", "drop-first", "--fault-cvs", "10,20"};
    const std::string state = File("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    {
        EmulatorProcess emulator(flaky);
        ASSERT_FALSE(emulator.path.empty());
        const CliResult r = RunCli({"read", "-p", emulator.path, "--cvs", "0-30", "--retries", "0",
                                    "-o", File("none.txt")},
                                   kReadMs);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find("2 CVs ließen sich nicht lesen (CV 10, 20)"), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(File("none.txt")));
    }
    EmulatorProcess emulator(flaky);
    ASSERT_FALSE(emulator.path.empty());
    // The history's folder cannot be made: a file stands where it would go.
    WriteBytes(File("blocked"), "a file");
    setenv("XDG_STATE_HOME", File("blocked").c_str(), 1);
    const CliResult cured = RunCli({"read", "-p", emulator.path, "--cvs", "0-30", "-o",
                                    File("read.txt"), "--report", File("cured.txt")},
                                   kReadMs);
    EXPECT_EQ(cured.exitCode, 0) << cured.err;
    std::bitset<CvCount> asked;
    for (int cv = 0; cv <= 30; ++cv) asked.set(static_cast<std::size_t>(cv));
    EXPECT_EQ(FileBytes(File("read.txt")), CvListFileBytes(controllerCvs, asked));
    const std::string report = FileBytes(File("cured.txt"));
    EXPECT_TRUE(report.starts_with(ReportFileBytes(SummaryLines(0)))) << report;
    EXPECT_NE(
        report.find("\r-----  Wiederholung 1 von 2: 2 CVs erneut lesen  -----\rEingang geleert: "),
        std::string::npos);
    EXPECT_EQ(report.find("Wiederholung 2"), std::string::npos);
    const std::string warning =
        "ravelta-cli: Warnung: Verlauf nicht geschrieben: " + File("blocked");
    EXPECT_TRUE(cured.err.starts_with(warning)) << cured.err;
    EXPECT_EQ(std::count(cured.err.begin(), cured.err.end(), '\n'), 2)
        << cured.err;  // and the note

    // The same read, history blocked and history written: same exit code, same report.
    std::string reports[2];
    for (const bool writable : {false, true}) {
        setenv("XDG_STATE_HOME", writable ? state.c_str() : File("blocked").c_str(), 1);
        const CliResult r = RunCli({"read", "-q", "-p", emulator.path, "--cvs", "0-30", "-o",
                                    File("again.txt"), "--report", File("again-report.txt")},
                                   kReadMs);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.empty(), writable) << r.err;
        reports[writable ? 1 : 0] = FileBytes(File("again-report.txt"));
    }
    EXPECT_EQ(reports[0], reports[1]);
    const std::vector<Snapshot> history = ListHistory(state + "/ravelta/history");
    // The read without retries left the 29 CVs it got; the last one all 31.
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(FileBytes(history[0].path), CvListFileBytes(controllerCvs, asked));
    asked.reset(10);
    asked.reset(20);
    EXPECT_EQ(FileBytes(history[1].path), CvListFileBytes(controllerCvs, asked));
}

// undo after a write puts back the old values of the CVs that differ, writing only those,
// and leaves history entries of its own; on a controller that was changed since it
// refuses and writes nothing.
TEST_F(CliEndToEnd, UndoPutsBackWhatTheLastWriteOverwroteOrRefuses) {
    const std::string state = File("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs), "--log", File("received.bin"),
                              "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    // CVs 0-9 get new values, except 3 and 4, which keep theirs.
    CvImage wanted = controllerCvs;
    for (int cv = 0; cv <= 9; ++cv)
        if (cv != 3 && cv != 4) wanted.Store(cv, controllerCvs.Read(cv) ^ 0x33);
    WriteBytes(File("wanted.txt"), CvListFileBytes(wanted));

    const CliResult write =
        RunCli({"write", "-p", emulator.path, "--cvs", "0-9", File("wanted.txt")}, kWriteMs);
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const std::size_t afterWrite = Commands(FileBytes(File("received.bin"))).size();
    // The probe, CV 1 and 2 looked up for the loco on the line, three commands per CV.
    EXPECT_EQ(afterWrite, 3u + 10u * 3u);

    const CliResult undo = RunCli({"undo", "-p", emulator.path}, kWriteMs);
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_NE(undo.err.find("8 CVs zurückgeschrieben"), std::string::npos) << undo.err;
    std::vector<std::string> commands = Commands(FileBytes(File("received.bin")));
    // One probe, a read of all CVs, then three exchanges for each CV that differs.
    EXPECT_EQ(commands.size(), afterWrite + 1 + 128 + 8 * 3);
    EXPECT_EQ(EditedCvs(commands, afterWrite), std::vector<int>({0, 1, 2, 5, 6, 7, 8, 9}));

    const CliResult list = RunCli({"history", "--json"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).array();
    ASSERT_EQ(entries.size(), 4);
    const std::vector<std::string> kinds = {"written", "before-write", "written", "before-write"};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject e = entries[i].toObject();
        EXPECT_EQ(e.keys(), QStringList({"cvs", "file", "kind", "loco_number", "time"}));
        EXPECT_EQ(e["kind"].toString().toStdString(), kinds[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(fs::exists(e["file"].toString().toStdString()));
        EXPECT_TRUE(std::regex_match(e["time"].toString().toStdString(),
                                     std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")));
    }
    // The undo's own before-write names the 8 CVs it wrote back.
    EXPECT_EQ(entries[1].toObject()["cvs"].toInt(), 8);
    EXPECT_EQ(entries[3].toObject()["cvs"].toInt(), 10);

    // The controller is changed behind the history's back: undo (now of the undo) refuses.
    CvImage other = controllerCvs;
    other.Store(5, controllerCvs.Read(5) ^ 0x0F);
    WriteBytes(File("other.txt"), CvListFileBytes(other));
    setenv("RAVELTA_HISTORY", "off", 1);
    ASSERT_EQ(
        RunCli({"write", "-q", "-p", emulator.path, "--cvs", "5", File("other.txt")}, kWriteMs)
            .exitCode,
        0);
    unsetenv("RAVELTA_HISTORY");
    // The emulator's log may lag behind the write's end: wait for its last value command.
    std::vector<std::string> logged;
    for (int wait = 0; wait < 200; ++wait) {
        logged = Commands(FileBytes(File("received.bin")));
        if (!logged.empty() && logged.back() == Three(other.Read(5))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::size_t beforeRefusal = logged.size();
    const CliResult refused = RunCli({"undo", "-p", emulator.path}, kWriteMs);
    EXPECT_EQ(refused.exitCode, 1) << refused.err;
    EXPECT_NE(refused.err.find("abweichend: CV 5)"), std::string::npos) << refused.err;
    commands = Commands(FileBytes(File("received.bin")));
    EXPECT_EQ(commands.size(), beforeRefusal + 1 + 128);
    EXPECT_TRUE(EditedCvs(commands, beforeRefusal).empty());
    ASSERT_EQ(emulator.StopByEof(), 0);
    EXPECT_TRUE(SameValues(ValuesOf(FileBytes(File("saved.txt"))), other));

    // Without any write in the history: exit 2, one line.
    setenv("XDG_STATE_HOME", File("empty").c_str(), 1);
    const CliResult none = RunCli({"undo", "-p", emulator.path});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(std::count(none.err.begin(), none.err.end(), '\n'), 1) << none.err;
}

// CV 6 to 9 of loco 47's list onto the controller of loco 23: the write, and the undo that
// names no loco number, are filed under loco 23, the loco on the line.
TEST_F(CliEndToEnd, AWriteAndItsUndoAreFiledUnderTheLocoOnTheLine) {
    setenv("XDG_STATE_HOME", File("state").c_str(), 1);
    CvImage loco23 = controllerCvs;
    loco23.Store(Cv::LocoUnits, 3);
    loco23.Store(Cv::LocoTens, 2);
    EmulatorProcess emulator({"--cvs", ControllerList(loco23)});
    ASSERT_FALSE(emulator.path.empty());
    CvImage loco47 = Pattern(-3, 255);
    loco47.Store(Cv::LocoUnits, 7);
    loco47.Store(Cv::LocoTens, 4);
    WriteBytes(File("CV-Liste_47.txt"), CvListFileBytes(loco47));

    const CliResult write =
        RunCli({"write", "--fast", "--cvs", "6-9", "-p", emulator.path, File("CV-Liste_47.txt")},
               kWriteMs);
    ASSERT_EQ(write.exitCode, 0) << write.err;
    const CliResult undo = RunCli({"undo", "--fast", "-p", emulator.path}, kWriteMs);
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    ASSERT_EQ(emulator.StopByEof(), 0);

    const CliResult list = RunCli({"history", "--json"});
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).array();
    ASSERT_EQ(entries.size(), 4) << list.out;
    for (const QJsonValue& entry : entries) {
        const std::string file = entry.toObject()["file"].toString().toStdString();
        EXPECT_EQ(entry.toObject()["loco_number"].toInt(-1), 23) << file;
        EXPECT_NE(fs::path(file).filename().string().find("_lok23_"), std::string::npos) << file;
    }
    EXPECT_EQ(RunCli({"history", "--loco", "23", "--json"}).out, list.out);
}

// Loco 47's list onto loco 12, cut at CV 32 by a hang-up and finished with --only-changed
// after a re-plug: the undo of that puts back what loco 12 held before the first write.
TEST_F(CliEndToEnd, UndoOfAFinishedCutWriteGivesBackTheStateBeforeIt) {
    setenv("XDG_STATE_HOME", File("state").c_str(), 1);
    CvImage loco12 = controllerCvs;
    loco12.Store(Cv::LocoUnits, 2);
    loco12.Store(Cv::LocoTens, 1);
    WriteBytes(File("CV-Liste_12.txt"), CvListFileBytes(loco12));
    CvImage loco47 = Pattern(-3, 255);  // differs from loco 12 in every CV
    loco47.Store(Cv::LocoUnits, 7);
    loco47.Store(Cv::LocoTens, 4);
    WriteBytes(File("CV-Liste_47.txt"), CvListFileBytes(loco47));
    // The probe, CV 1 and 2 looked up and CV 0 to 31 are answered; CV 32's number hangs up.
    EmulatorProcess pulled({"--cvs", File("CV-Liste_12.txt"), "--fault", "hangup-after=99",
                            "--save", File("pulled.txt")});
    ASSERT_FALSE(pulled.path.empty());
    const CliResult cut =
        RunCli({"write", "--fast", "-p", pulled.path, File("CV-Liste_47.txt")}, kWriteMs);
    EXPECT_EQ(cut.exitCode, 1) << cut.err;
    EXPECT_NE(cut.err.find("Verbindung bei CV 32 verloren"), std::string::npos) << cut.err;
    ASSERT_EQ(pulled.WaitForExit(5000), 0);

    EmulatorProcess back({"--cvs", File("pulled.txt")});
    ASSERT_FALSE(back.path.empty());
    const CliResult finish = RunCli(
        {"write", "--fast", "--only-changed", "-p", back.path, File("CV-Liste_47.txt")}, kWriteMs);
    ASSERT_EQ(finish.exitCode, 0) << finish.err;
    const CliResult undo = RunCli({"undo", "--fast", "-p", back.path}, kWriteMs);
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_NE(undo.err.find(", das unterbrochen war und am "), std::string::npos) << undo.err;
    const CliResult verify =
        RunCli({"verify", "--fast", "-p", back.path, File("CV-Liste_12.txt")}, kReadMs);
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    ASSERT_EQ(back.StopByEof(), 0);
}

// The two ways a fault campaign lost data: a controller that does not answer the first
// selection of CV 38 (a flaky line), and one whose reply to it names CV 39. The write at
// the 100 ms pace never overwrites CV 38 unseen: without a retry, or when it never shows,
// CV 38 keeps its 190, the write says so and exits 1; with a retry that sees it, its old
// value is in the before-write snapshot. Either way undo puts back exactly what was there.
TEST_F(CliEndToEnd, NoCvIsOverwrittenWithoutItsOldValueInTheHistory) {
    struct Case {
        const char* what;
        const char* fault;
        const char* retries;
        bool written;  // CV 38 in the end
    };
    const Case cases[] = {
        {"no answer to the first selection, no retry", "drop-first", "0", false},
        {"no answer to the first selection, retried", "drop-first", "2", true},
        {"a reply naming CV 39", "wrong-cv", "2", false},
    };
    CvImage start = controllerCvs;
    start.Store(38, 190);
    CvImage wanted = start;
    wanted.Store(38, 222);
    wanted.Store(50, start.Read(50) ^ 0x55);
    WriteBytes(File("wanted.txt"), CvListFileBytes(wanted));
    const std::string notWritten = "CV 38 nicht geschrieben: der alte Wert kam nicht";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string state = File(c.retries) + std::string(c.fault);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        fs::remove(File("received.bin"));
        EmulatorProcess emulator({"--cvs", ControllerList(start), "--fault", c.fault, "--fault-cvs",
                                  "38", "--log", File("received.bin"), "--save",
                                  File("saved.txt")});
        ASSERT_FALSE(emulator.path.empty());
        const CliResult write =
            RunCli({"write", "-p", emulator.path, "--cvs", "36-40,50", "--retries", c.retries,
                    "--report", File("report.txt"), File("wanted.txt")},
                   kWriteMs);
        EXPECT_EQ(write.exitCode, c.written ? 0 : 1) << write.err;
        EXPECT_EQ(write.err.find("ravelta-cli: " + notWritten + "\n") != std::string::npos,
                  !c.written)
            << write.err;
        // The report says where the first pass passed CV 38 over, retried or not.
        EXPECT_NE(FileBytes(File("report.txt")).find(notWritten + "\r\r"), std::string::npos);
        const std::vector<std::string> commands = Commands(FileBytes(File("received.bin")));
        const std::vector<int> edited = EditedCvs(commands, 1);
        EXPECT_EQ(std::count(edited.begin(), edited.end(), 38), c.written ? 1 : 0);
        EXPECT_EQ(std::count(edited.begin(), edited.end(), 50), 1);
        // Whatever the write edited has its old value in the before-write snapshot.
        const std::vector<Snapshot> history = ListHistory(state + "/ravelta/history");
        ASSERT_EQ(history.size(), 2u);
        ASSERT_EQ(history[1].kind, SnapshotKind::BeforeWrite);
        const CvImage before = ValuesOf(FileBytes(history[1].path));
        const std::vector<std::string> beforeLines = SplitCvListLines(FileBytes(history[1].path));
        EXPECT_EQ(beforeLines.size(), edited.size());
        for (const int cv : edited) EXPECT_EQ(before.Read(cv), start.Read(cv)) << cv;

        const CliResult undo = RunCli({"undo", "--fast", "-p", emulator.path}, kWriteMs);
        EXPECT_EQ(undo.exitCode, 0) << undo.err;
        ASSERT_EQ(emulator.StopByEof(), 0);
        const CvImage saved = ValuesOf(FileBytes(File("saved.txt")));
        EXPECT_TRUE(SameValues(saved, start)) << ValuesText(saved);
    }
}

// A history from before that rule: the write wrote CV 38 and 50, but only CV 50's old value
// was kept. Undo puts back CV 50, never counts CV 38 as put back, names it and exits 1.
TEST_F(CliEndToEnd, UndoNamesTheCvsWhoseOldValueNoSnapshotKnowsAndFails) {
    const std::string state = File("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    CvImage written = controllerCvs;
    written.Store(38, 222);
    written.Store(50, controllerCvs.Read(50) ^ 0x55);
    {
        HistoryWriter history(state + "/ravelta/history");
        std::bitset<CvCount> named;
        named.set(38);
        named.set(50);
        history.Written(written, named);
        history.Before(50, controllerCvs.Read(50));
        history.FinishWrite(named);
        ASSERT_FALSE(history.Failed());
    }
    EmulatorProcess emulator({"--cvs", ControllerList(written), "--log", File("received.bin"),
                              "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    const CliResult undo = RunCli({"undo", "--fast", "-p", emulator.path}, kWriteMs);
    EXPECT_EQ(undo.exitCode, 1) << undo.err;
    EXPECT_NE(undo.err.find("1 CV zurückgeschrieben (Stand vor dem Schreiben am "),
              std::string::npos)
        << undo.err;
    EXPECT_NE(undo.err.find("): CV 50\nravelta-cli: CV 38 nicht zurückgeschrieben: der alte "
                            "Wert ist unbekannt\n"),
              std::string::npos)
        << undo.err;
    ASSERT_EQ(emulator.StopByEof(), 0);
    EXPECT_EQ(EditedCvs(Commands(FileBytes(File("received.bin"))), 1), std::vector<int>({50}));
    CvImage expected = written;
    expected.Store(50, controllerCvs.Read(50));
    const CvImage saved = ValuesOf(FileBytes(File("saved.txt")));
    EXPECT_TRUE(SameValues(saved, expected)) << ValuesText(saved);
}

// Ctrl+C: the CV in hand is finished, the port closed, no list written but the report that
// was asked for, and the message says how far the read got, which the emulator's log and
// the report confirm.
TEST_F(CliEndToEnd, CtrlCStopsTheReadAndFreesThePort) {
    EmulatorProcess emulator(
        {"--cvs", ControllerList(controllerCvs), "--log", File("received.bin")});
    ASSERT_FALSE(emulator.path.empty());
    const std::set<std::string> before = Entries(dir.path().toStdString());

    CliProcess read(
        {"read", "-p", emulator.path, "-o", File("read.txt"), "--report", File("report.txt")});
    ASSERT_TRUE(read.Started());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // While the read holds the port, nobody else gets it, and is told who has it.
    const CliResult second = RunCli({"probe", "-p", emulator.path}, 10000);
    EXPECT_EQ(second.exitCode, 2) << second.err;
    EXPECT_NE(second.err.find("belegt"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("belegt von ravelta-cli (PID " + std::to_string(read.Pid()) + ")"),
              std::string::npos)
        << second.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    read.Signal(SIGINT);
    const CliResult r = read.Finish(kReadMs);

    EXPECT_EQ(r.exitCode, 130) << "signal " << r.signal << ": " << r.err;
    EXPECT_EQ(SecondProgramOpens(emulator.path), 0) << "the port or its lock was left behind";
    EXPECT_EQ(r.out, "");
    std::set<std::string> withReport = before;
    withReport.insert("report.txt");
    EXPECT_EQ(Entries(dir.path().toStdString()), withReport) << "a list was written, or no report";

    std::smatch m;
    const std::regex stopped("abgebrochen nach CV ([0-9]+): ([0-9]+) von 128 CVs gelesen");
    ASSERT_TRUE(std::regex_search(r.err, m, stopped)) << r.err;
    const int lastCv = std::stoi(m[1]);
    const int done = std::stoi(m[2]);
    EXPECT_EQ(done, lastCv + 1);
    // Three seconds are about 29 CVs: well inside the read, not at its start or end.
    EXPECT_GT(done, 10);
    EXPECT_LT(done, 60);

    ASSERT_EQ(emulator.StopByEof(), 0);
    std::vector<std::string> expected = ReadCommands();
    expected.resize(static_cast<std::size_t>(1 + done));
    EXPECT_EQ(Commands(FileBytes(File("received.bin"))), expected);
    // The report holds the probe and exactly the CVs that were read.
    const std::string report = FileBytes(File("report.txt"));
    EXPECT_NE(report.find("sende [" + Three(lastCv) + "\r]"), std::string::npos);
    EXPECT_EQ(report.find("sende [" + Three(lastCv + 1) + "\r]"), std::string::npos);
}

// A line that goes dead (the emulator hangs up as the command for CV 40 comes) ends the read
// at once, and the message says what to check.
TEST_F(CliEndToEnd, HangUpEndsTheReadAtOnce) {
    EmulatorProcess emulator(
        {"--cvs", ControllerList(controllerCvs), "--fault", "hangup-after=41"});
    ASSERT_FALSE(emulator.path.empty());
    const auto start = std::chrono::steady_clock::now();
    const CliResult r = RunCli(
        {"read", "-p", emulator.path, "-o", File("read.txt"), "--report", File("report.txt")},
        kReadMs);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Verbindung bei CV 40 verloren (Adapter abgezogen?): CV 0-39 gelesen, CV "
                         "40 unbekannt, CV 41-127 nicht gelesen. Kabel, Stromversorgung des "
                         "Lokfahrtreglers und " +
                         emulator.path + " prüfen."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(File("read.txt")));
    // The probe and 41 commands, the last of them the one that meets the hang-up: no CV is
    // asked after it, and no retry. Their pauses take 4.2 s, and the read must end within a
    // second of the hang-up.
    const std::string report = FileBytes(File("report.txt"));
    std::size_t exchanges = 0;
    for (std::size_t at = report.find("\rsende ["); at != std::string::npos;
         at = report.find("\rsende [", at + 1))
        ++exchanges;
    EXPECT_EQ(exchanges, 42u) << report;
    EXPECT_LT(seconds, 4.2 + 1.0);
}

// An adapter pulled in the middle of a write comes back under its stable name on another
// device, as a re-plugged adapter gets another ttyUSB number: the next run on that name
// opens the new device and finishes the write, with nothing left of the old one.
TEST_F(CliEndToEnd, AReplugUnderTheSameNameFinishesTheWrite) {
    // The probe, CV 1 and 2 looked up, and CV 0 to 56 (three commands each) are answered,
    // and CV 57's number; its "d" hangs the line up, so CV 57 is the one whose state nobody
    // saw.
    EmulatorProcess pulled({"--cvs", ControllerList(controllerCvs), "--fault", "hangup-after=175",
                            "--save", File("pulled.txt")});
    ASSERT_FALSE(pulled.path.empty());
    const std::string stable = File("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    fs::create_symlink(pulled.path, stable);
    const CvImage wanted = Pattern(-3, 255);  // differs from the controller in every CV
    WriteBytes(File("wanted.txt"), CvListFileBytes(wanted));

    const CliResult cut = RunCli({"write", "-p", stable, File("wanted.txt")}, kWriteMs);
    EXPECT_EQ(cut.exitCode, 1) << cut.err;
    // Where it was cut, and how to finish it.
    EXPECT_NE(cut.err.find("Verbindung bei CV 57 verloren (Adapter abgezogen?): CV 0-56 "
                           "geschrieben und geprüft, CV 57 unbekannt, CV 58-127 nicht "
                           "geschrieben."),
              std::string::npos)
        << cut.err;
    EXPECT_NE(cut.err.find("Nach dem Wiedereinstecken schreibt \"ravelta-cli write --only-changed "
                           "-p " +
                           stable + " " + File("wanted.txt") + "\" den Rest."),
              std::string::npos)
        << cut.err;
    ASSERT_EQ(pulled.WaitForExit(5000), 0);
    const CvImage halfway = ValuesOf(FileBytes(File("pulled.txt")));
    for (int cv = 0; cv < CvCount; ++cv)
        ASSERT_EQ(halfway.Read(cv), (cv < 57 ? wanted : controllerCvs).Read(cv)) << "CV " << cv;

    // Plugged in again: the same name now leads to another device, which holds what the
    // controller held when the line went.
    // Another device took the old number meanwhile, so the adapter comes back under a new one.
    const PtyPair meanwhile;
    EmulatorProcess back({"--cvs", File("pulled.txt"), "--save", File("back.txt")});
    ASSERT_FALSE(back.path.empty());
    ASSERT_NE(back.path, pulled.path);
    fs::remove(stable);
    fs::create_symlink(back.path, stable);

    const CliResult finish =
        RunCli({"write", "--only-changed", "-p", stable, File("wanted.txt")}, kWriteMs);
    EXPECT_EQ(finish.exitCode, 0) << finish.err;
    EXPECT_NE(finish.err.find("71 CVs nach " + stable + " geschrieben und geprüft: CV 57, 58, "),
              std::string::npos)
        << finish.err;
    EXPECT_EQ(SecondProgramOpens(stable), 0) << "the port was left open";
    ASSERT_EQ(back.StopByEof(), 0);
    const CvImage saved = ValuesOf(FileBytes(File("back.txt")));
    EXPECT_TRUE(SameValues(saved, wanted)) << ValuesText(saved);
}

// A backup cut short (CV 0 to 63) verifies as equal, since the controller holds those: the
// warning on stderr is what shows it.
TEST_F(CliEndToEnd, VerifyOfAShortListWarnsBeforeItSaysEqual) {
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs)});
    ASSERT_FALSE(emulator.path.empty());
    std::string half;
    for (int cv = 0; cv < 64; ++cv) half += FormatCvListLine(cv, controllerCvs.Read(cv)) + "\r\n";
    WriteBytes(File("half.txt"), half);
    const CliResult r = RunCli({"verify", "-p", emulator.path, File("half.txt")}, kReadMs);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Gleich: der Lokfahrtregler hält die 64 CVs aus " + File("half.txt") + ".\n");
    EXPECT_TRUE(r.err.starts_with("Warnung: " + File("half.txt") +
                                  " nennt nur 64 von 128 CVs (es fehlen CV 64-127); die übrigen "
                                  "prüft verify nicht\n"))
        << r.err;
}

// The backup script of the user guide, as a user copies it: one list per loco under its
// number, readable by all; a port that does not open names no report; and before a second
// loco of the same number takes the place of the first, the script asks.
TEST_F(CliEndToEnd, TheGuidesBackupScriptWorks) {
    const fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path();
    const std::string guide = FileBytes((source / "docs" / "user-guide.md").string());
    const std::size_t start = guide.find("```sh\n#!/bin/sh\n# backup-all.sh");
    ASSERT_NE(start, std::string::npos) << "no backup script in the guide";
    const std::size_t body = guide.find('\n', start) + 1;
    WriteBytes(File("backup-all.sh"), guide.substr(body, guide.find("```\n", body) - body));
    const std::string folder = File("listen");
    // The user's answers on standard input; a strict umask shows that the lists still
    // become readable by all.
    const auto run = [&](const std::string& port, const std::string& answers) {
        const std::string command =
            "umask 077; PATH='" + fs::path(RAVELTA_CLI_PATH).parent_path().string() +
            "':\"$PATH\"; printf '" + answers + "' | sh '" + File("backup-all.sh") + "' '" + port +
            "' '" + folder + "' >'" + File("out.txt") + "' 2>'" + File("err.txt") + "'";
        return std::system(command.c_str());
    };
    const auto lists = [&] {
        std::set<std::string> names = Entries(folder);
        return std::vector<std::string>(names.begin(), names.end());
    };

    ASSERT_EQ(run("/nonexistent/tty", "\\n"), 0);
    EXPECT_NE(FileBytes(File("err.txt"))
                  .find("Lesen fehlgeschlagen (Exit-Code 2), der Grund steht oben\n"),
              std::string::npos)
        << FileBytes(File("err.txt"));
    EXPECT_EQ(FileBytes(File("err.txt")).find("report"), std::string::npos);
    EXPECT_TRUE(lists().empty());

    const CvImage first = Pattern(1, 0);  // CV 1 = 1, CV 2 = 2: loco 21
    {
        EmulatorProcess emulator({"--cvs", ControllerList(first)});
        ASSERT_FALSE(emulator.path.empty());
        ASSERT_EQ(run(emulator.path, "\\n"), 0) << FileBytes(File("err.txt"));
    }
    ASSERT_EQ(lists(), std::vector<std::string>{"CV-Liste_21.txt"}) << FileBytes(File("err.txt"));
    const std::string kept = folder + "/CV-Liste_21.txt";
    EXPECT_EQ(FileBytes(kept), CvListFileBytes(first));
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0644));

    CvImage second = first;
    second.Store(3, 99);  // another loco, also number 21
    {
        EmulatorProcess emulator({"--cvs", ControllerList(second)});
        ASSERT_FALSE(emulator.path.empty());
        ASSERT_EQ(run(emulator.path, "\\nn\\n"), 0) << FileBytes(File("err.txt"));
    }
    EXPECT_NE(FileBytes(File("out.txt")).find("Achtung: " + kept + " gibt es schon"),
              std::string::npos)
        << FileBytes(File("out.txt"));
    EXPECT_EQ(FileBytes(kept), CvListFileBytes(first)) << "the first loco's list was overwritten";
    const std::vector<std::string> both = lists();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(both[1].starts_with("CV-Liste_21_")) << both[1];
    EXPECT_EQ(FileBytes(folder + "/" + both[1]), CvListFileBytes(second));
}

// Restore of loco 23 to its state before a write the history holds: onto loco 23's
// controller the changed CVs go and verify says the state then; onto loco 47's nothing is
// written and both numbers are named.
TEST_F(CliEndToEnd, RestorePutsBackTheStateThenOnlyOntoThisLoco) {
    setenv("XDG_STATE_HOME", File("state").c_str(), 1);
    const fs::path history = File("state") + "/ravelta/history";
    fs::create_directories(history);
    // Loco 23 read on the 1st (CV 1-12), a write of CV 3 and 7 on the 2nd.
    CvImage then;
    std::bitset<CvCount> read;
    for (int cv = 0; cv <= 12; ++cv) {
        then.Store(cv, 10 + cv);
        read.set(static_cast<std::size_t>(cv));
    }
    then.Store(1, 3);
    then.Store(2, 2);
    WriteBytes(history / "2026-12-01_10-00-00.000_lok23_read.txt", CvListFileBytes(then, read));
    CvImage later = then;
    later.Store(3, 40);
    later.Store(7, 41);
    std::bitset<CvCount> wrote;
    wrote.set(3).set(7);
    WriteBytes(history / "2026-12-02_10-00-00.000_lok23_before-write.txt",
               CvListFileBytes(then, wrote));
    WriteBytes(history / "2026-12-02_10-00-00.000_lok23_written.txt",
               CvListFileBytes(later, wrote));
    WriteBytes(File("then.txt"), CvListFileBytes(then, read));

    for (const int loco : {47, 23}) {
        SCOPED_TRACE("Lok " + std::to_string(loco));
        CvImage controller = Pattern(37, 11);
        for (int cv = 0; cv <= 12; ++cv) controller.Store(cv, later.Read(cv));
        controller.Store(1, loco % 10);
        controller.Store(2, loco / 10);
        EmulatorProcess emulator(
            {"--cvs", ControllerList(controller), "--save", File("saved.txt")});
        ASSERT_FALSE(emulator.path.empty());
        // Without --yes the changes are shown and nothing is written.
        const CliResult shown =
            RunCli({"restore", "23", "--before", "2026-12-02 10:00", "--fast", "-p", emulator.path},
                   kWriteMs);
        EXPECT_EQ(shown.exitCode, 1) << shown.err;
        const CliResult restore = RunCli({"restore", "23", "--before", "2026-12-02 10:00", "--yes",
                                          "--fast", "-p", emulator.path},
                                         kWriteMs);
        EXPECT_EQ(restore.exitCode, loco == 23 ? 0 : 1) << restore.err;
        const CliResult verify = RunCli(
            {"verify", "--fast", "--cvs", "0-12", "-p", emulator.path, File("then.txt")}, kReadMs);
        if (loco == 23) {
            EXPECT_NE(shown.err.find("Trägheit: Stand 13, Lokfahrtregler 40"), std::string::npos)
                << shown.err;
            EXPECT_NE(restore.err.find("2 CVs geschrieben"), std::string::npos) << restore.err;
            EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
        } else {
            EXPECT_NE(restore.err.find("Lok 47, nicht Lok 23"), std::string::npos) << restore.err;
            // Still loco 47 with the later values.
            EXPECT_EQ(verify.exitCode, 1) << verify.out;
            EXPECT_NE(verify.out.find("Trägheit: Datei 13, Lokfahrtregler 40"), std::string::npos)
                << verify.out;
        }
    }
    // The restore is in loco 23's timeline, with its reason.
    const CliResult loco = RunCli({"loco", "23"});
    EXPECT_NE(loco.out.find("Grund: Stand vor 2026-12-02 10:00 wiederhergestellt"),
              std::string::npos)
        << loco.out;
}

// A read belongs to the entry of the loco on the line, made silently the first time; two
// entries of one number (a double-header) need --lok, and without it the names are said.
TEST_F(CliEndToEnd, ATransferIsFiledUnderTheLocoOnTheLine) {
    setenv("XDG_STATE_HOME", File("state").c_str(), 1);
    CvImage controller = Pattern(37, 11);
    controller.Store(1, 3);
    controller.Store(2, 2);
    EmulatorProcess emulator({"--cvs", ControllerList(controller)});
    ASSERT_FALSE(emulator.path.empty());
    const auto read = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"read", "--fast",      "--cvs", "1-3",
                                         "-p",   emulator.path, "-o",    File("out.txt")};
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(args, kReadMs);
    };
    const auto snapshots = [&](const std::string& name) {
        const CliResult shown = RunCli({"loco", name, "--json"});
        return ParseObject(shown.out)["snapshots"].toInt(-1);
    };
    const CliResult first = read({});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(snapshots("Lok 23"), 1);

    const fs::path locos = dataHome.path().toStdString() + "/ravelta/locos";
    WriteBytes((locos / "schublok.txt").string(), "Ravelta-Lok 1\nName: Schublok\nLok: 23\n");
    const CliResult shared = read({});
    EXPECT_EQ(shared.exitCode, 2);
    EXPECT_NE(shared.err.find("\"Lok 23\", \"Schublok\""), std::string::npos) << shared.err;
    EXPECT_NE(shared.err.find("--lok"), std::string::npos) << shared.err;
    const CliResult chosen = read({"--lok", "Schublok"});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_EQ(snapshots("Schublok"), 1);
    // The unchosen read went to the entry made first.
    EXPECT_EQ(snapshots("Lok 23"), 2);

    // A write of that loco: its timeline says what it changed, newest first.
    CvImage changed = controller;
    changed.Store(3, controller.Read(3) ^ 0x0F);
    WriteBytes(File("changed.txt"), CvListFileBytes(changed));
    // Without --lok nothing is written: the write's snapshots would belong to nobody. The
    // names are said once, though the read before a write of the changes is filed too.
    for (const char* how : {"--cvs=3", "--only-changed"}) {
        const CliResult refused =
            RunCli({"write", "--fast", how, "-p", emulator.path, File("changed.txt")}, kWriteMs);
        EXPECT_EQ(refused.exitCode, 2) << how << ": " << refused.err;
        const std::size_t said = refused.err.find("mehrere Einträge tragen Loknummer 23");
        EXPECT_NE(said, std::string::npos) << how << ": " << refused.err;
        EXPECT_EQ(refused.err.find("mehrere Einträge", said + 1), std::string::npos)
            << how << ": " << refused.err;
        EXPECT_NE(refused.err.find("nichts geschrieben"), std::string::npos) << refused.err;
        const CliResult held = RunCli({"verify", "--fast", "--cvs", "3", "--lok", "Lok 23", "-p",
                                       emulator.path, ControllerList(controller)},
                                      kReadMs);
        EXPECT_EQ(held.exitCode, 0) << how << " wrote: " << held.out << held.err;
    }
    const CliResult write = RunCli({"write", "--fast", "--cvs", "3", "--lok", "Lok 23", "-p",
                                    emulator.path, File("changed.txt")},
                                   kWriteMs);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    const CliResult timeline = RunCli({"loco", "Lok 23"});
    const std::size_t wrote = timeline.out.find("Trägheit " + std::to_string(controller.Read(3)) +
                                                " → " + std::to_string(changed.Read(3)));
    EXPECT_NE(wrote, std::string::npos) << timeline.out;
    EXPECT_LT(wrote, timeline.out.find("Lesen")) << timeline.out;
    // Its undo is that loco's too, and says it was the undo.
    const CliResult undo =
        RunCli({"undo", "--fast", "--lok", "Lok 23", "-p", emulator.path}, kWriteMs);
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    const CliResult after = RunCli({"loco", "Lok 23"});
    const std::size_t undone = after.out.find("Grund: Letztes Schreiben rückgängig gemacht");
    EXPECT_NE(undone, std::string::npos) << after.out;
    EXPECT_LT(undone, after.out.find("Trägheit " + std::to_string(controller.Read(3)) + " → "))
        << after.out;
    EXPECT_EQ(RunCli({"loco", "0"}).exitCode, 2) << "an undo filed as loco 0";
    EXPECT_EQ(snapshots("Schublok"), 1);
}

// A fleet of twelve controllers, each read once: twelve entries with their numbers, and
// a name and notes set from the command line are found again by name.
TEST_F(CliEndToEnd, TwelveLocosReadOnceMakeTwelveEntries) {
    setenv("XDG_STATE_HOME", File("state").c_str(), 1);
    const std::vector<int> fleet = {3, 12, 18, 23, 31, 36, 47, 52, 64, 75, 81, 94};
    for (const int loco : fleet) {
        CvImage controller = Pattern(37, 11);
        controller.Store(1, loco % 10);
        controller.Store(2, loco / 10);
        EmulatorProcess emulator({"--cvs", ControllerList(controller)});
        ASSERT_FALSE(emulator.path.empty());
        const CliResult read =
            RunCli({"read", "--fast", "--cvs", "1-5", "-p", emulator.path, "-o", File("out.txt")},
                   kReadMs);
        ASSERT_EQ(read.exitCode, 0) << loco << ": " << read.err;
    }
    const CliResult list = RunCli({"locos", "--json"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).array();
    std::vector<int> numbers;
    for (const QJsonValue& e : entries) numbers.push_back(e["number"].toInt(-1));
    EXPECT_EQ(numbers, fleet) << list.out;
    ASSERT_EQ(
        RunCli({"loco", "52", "--name", "V 200", "--notes", "rote Diesel, Motor im März"}).exitCode,
        0);
    const QJsonObject named = ParseObject(RunCli({"loco", "V 200", "--json"}).out);
    EXPECT_EQ(named["number"].toInt(-1), 52);
    EXPECT_EQ(named["notes"].toString(), QString::fromUtf8("rote Diesel, Motor im März"));
    EXPECT_EQ(named["timeline"].toArray().size(), 1);
}

// The fast pace on a line metered like 9600 baud gives the lists, verifies and undo of the
// fixed pause, and says nothing about the pace when nothing went wrong.
TEST_F(CliEndToEnd, FastPaceGivesTheListsAndVerifiesOfTheFixedPause) {
    const std::string state = File("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    EmulatorProcess emulator(
        {"--baud-pace", "--cvs", ControllerList(controllerCvs), "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    const std::string& port = emulator.path;

    // The metered controller answers well inside the 100 ms, so the fast pace keeps to
    // itself. A reply that is late all the same (a machine busy with other work can delay
    // the emulator that long) falls back, rightly; the lists and verifies must not care.
    // But a fallback at the very first CV, or for any other reason, is a fault of the pace.
    const auto keptPace = [](const std::string& err) {
        static const std::regex late(
            "Schneller Takt aus: Antwort auf CV ([0-9]+) "
            "unvollst\xC3\xA4ndig; weiter mit 100 ms");
        std::smatch m;
        if (err.find("Schneller Takt") == std::string::npos) return true;
        return std::regex_search(err, m, late) && std::stoi(m[1].str()) > 0;
    };
    const CliResult fixed = RunCli({"read", "-p", port, "-o", File("fixed.txt")}, kReadMs);
    const CliResult fast = RunCli(
        {"read", "--fast", "-p", port, "-o", File("fast.txt"), "--report", File("report.txt")},
        kReadMs);
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    ASSERT_EQ(fast.exitCode, 0) << fast.err;
    EXPECT_EQ(FileBytes(File("fast.txt")), CvListFileBytes(controllerCvs));
    EXPECT_EQ(FileBytes(File("fast.txt")), FileBytes(File("fixed.txt")));
    EXPECT_TRUE(keptPace(fast.err)) << fast.err;
    const std::string report = FileBytes(File("report.txt"));
    EXPECT_TRUE(report.starts_with(ReportFileBytes(SummaryLines(0))));
    // The report says a fallback exactly when stderr does.
    EXPECT_EQ(report.find("Schneller Takt") == std::string::npos,
              fast.err.find("Schneller Takt") == std::string::npos);

    const CvImage wanted = Pattern(-3, 255);
    WriteBytes(File("wanted.txt"), CvListFileBytes(wanted));
    CvImage changed = wanted;
    changed.Store(17, wanted.Read(17) + 1);
    WriteBytes(File("changed.txt"), CvListFileBytes(changed));
    const CliResult write = RunCli({"write", "--fast", "-p", port, File("wanted.txt")}, kWriteMs);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_TRUE(keptPace(write.err)) << write.err;
    const CliResult same = RunCli({"verify", "--fast", "-p", port, File("wanted.txt")}, kReadMs);
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
    EXPECT_TRUE(same.out.starts_with("Gleich:")) << same.out;
    const CliResult fixedDiffers = RunCli({"verify", "-p", port, File("changed.txt")}, kReadMs);
    const CliResult fastDiffers =
        RunCli({"verify", "--fast", "-p", port, File("changed.txt")}, kReadMs);
    EXPECT_EQ(fixedDiffers.exitCode, 1);
    EXPECT_EQ(fastDiffers.exitCode, 1);
    EXPECT_EQ(fastDiffers.out, fixedDiffers.out);

    // Undo puts back what the fast write overwrote, again at the fast pace.
    const CliResult undo = RunCli({"undo", "--fast", "-p", port}, kWriteMs);
    EXPECT_EQ(undo.exitCode, 0) << undo.err;
    EXPECT_TRUE(keptPace(undo.err)) << undo.err;
    ASSERT_EQ(emulator.StopByEof(), 0);
    const CvImage saved = ValuesOf(FileBytes(File("saved.txt")));
    EXPECT_TRUE(SameValues(saved, controllerCvs)) << ValuesText(saved);
}

// A controller that answers late, in two parts, with bytes behind its reply, for another CV
// or with a value it was not given: the fast pace falls back, says so once on stderr and in
// the report, and ends as the fixed pause does where the fault lets both end alike.
TEST_F(CliEndToEnd, FastPaceFallsBackOnAControllerThatMisbehavesAndSaysSoOnce) {
    struct Case {
        const char* what;
        const char* fault;
        bool write;
        std::string says;
        bool likeFixed;
    };
    const Case cases[] = {
        {"trailing bytes", "trailing", false, "nach der Antwort auf CV 0 kamen weitere Bytes",
         true},
        {"another CV", "wrong-cv", false, "Antwort auf CV 0 nennt eine andere CV", true},
        {"late", "late", false, "Antwort auf CV 0 unvollständig", false},
        {"a line in two parts", "split=90", false, "Antwort auf CV 0 unvollständig", false},
        {"a verify that fails", "keeps-value", true, "Prüfung von CV 0 fehlgeschlagen", true},
    };
    WriteBytes(File("wanted.txt"), CvListFileBytes(Pattern(5, 1)));
    // Each run gets an emulator of its own: late bytes of one must not open the next.
    const auto run = [&](const Case& c, std::vector<std::string> extra) {
        EmulatorProcess emulator({"--baud-pace", "--cvs", ControllerList(controllerCvs), "--fault",
                                  c.fault, "--fault-from", "2"});
        EXPECT_FALSE(emulator.path.empty());
        fs::remove(File("out.txt"));
        std::vector<std::string> args = {
            c.write ? "write" : "read", "-p", emulator.path, "--cvs", "0-15", "--retries", "0"};
        if (c.write) args.push_back(File("wanted.txt"));
        if (!c.write) args.insert(args.end(), {"-o", File("out.txt")});
        args.insert(args.end(), extra.begin(), extra.end());
        CliResult r = RunCli(args, kWriteMs);
        r.err = std::regex_replace(r.err, std::regex(emulator.path), "DEV");
        return r;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = "Schneller Takt aus: " + c.says + "; weiter mit 100 ms";
        const CliResult fixed = run(c, {});
        const std::string fixedList = FileBytes(File("out.txt"));
        const CliResult fast = run(c, {"--fast", "--report", File("report.txt")});
        const std::string fastList = FileBytes(File("out.txt"));
        const std::size_t at = fast.err.find(line + "\n");
        ASSERT_NE(at, std::string::npos) << fast.err;
        EXPECT_EQ(fast.err.find("Schneller Takt", at + 1), std::string::npos) << fast.err;
        const std::string report = FileBytes(File("report.txt"));
        const std::string reportLine = Utf8ToWindows1252(line) + "\r";
        ASSERT_NE(report.find(reportLine), std::string::npos);
        EXPECT_EQ(report.find(reportLine, report.find(reportLine) + 1), std::string::npos);
        // A fallback never turns into a CV read with another value than the controller's.
        if (!fastList.empty()) {
            std::bitset<CvCount> asked;
            for (int cv = 0; cv <= 15; ++cv) asked.set(static_cast<std::size_t>(cv));
            EXPECT_EQ(fastList, CvListFileBytes(controllerCvs, asked));
        }
        if (c.likeFixed) {
            EXPECT_EQ(fast.exitCode, fixed.exitCode);
            EXPECT_EQ(fastList, fixedList);
            EXPECT_EQ(std::string(fast.err).erase(at, line.size() + 1), fixed.err);
        }
    }
    // -q keeps the words off stderr; the report still has them.
    const CliResult quiet = run(cases[0], {"--fast", "-q", "--report", File("report.txt")});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_NE(FileBytes(File("report.txt")).find("Schneller Takt aus: "), std::string::npos);
}

// A loco's CVs as a user's list holds them: its number in CV 1 and 2, and every setting
// drawn from `seed`, so that two locos differ in each section. CVs without a meaning stay
// 0, as they do on a controller that never had them set.
CvImage Loco(int number, int seed) {
    CvImage image;
    image.Store(Cv::LocoUnits, number % 10);
    image.Store(Cv::LocoTens, number / 10);
    image.Store(Cv::Inertia, 5 + seed % 40);
    image.Store(Cv::Pwm, 1 + seed % 4);
    image.Store(Cv::StartLightMode, 1 + (seed + 1) % 4);
    for (int g = 0; g < LightModeCount; ++g)
        image.Store(Cv::FirstLightMode + g, (seed * 37 + g * 61) & 0xFF);
    for (int i = 0; i < FunctionTimeCount; ++i)
        image.Store(Cv::FirstFunctionTime + i, (seed * 11 + i * 29) & 0xFF);
    for (int step = 0; step < CurveStepCount; ++step)
        image.Store(Cv::CurveFirst + step, std::min(255, step * (4 + seed % 3) + seed % 7));
    image.Store(Cv::CurveCopyLow, image.Read(Cv::CurveFirst));
    for (int cv = Cv::CurveEnd; cv <= Cv::CurveCopyLast; ++cv)
        image.Store(cv, image.Read(Cv::CurveLast));
    return image;
}

bool InSections(int cv, std::initializer_list<Section> sections) {
    for (const Section section : sections) {
        const std::vector<int> cvs = SectionCvs(section);
        if (std::find(cvs.begin(), cvs.end(), cv) != cvs.end()) return true;
    }
    return false;
}

// Loco 31 gets the driving behaviour of loco 47 and keeps its number, lights and function
// times: afterwards the two differ only there, and nowhere else did the write touch.
TEST_F(CliEndToEnd, SectionFahrverhaltenGivesOneLocoAnothersDriving) {
    const CvImage loco31 = Loco(31, 5);
    const CvImage loco47 = Loco(47, 22);
    EmulatorProcess emulator({"--cvs", ControllerList(loco31), "--save", File("saved.txt")});
    ASSERT_FALSE(emulator.path.empty());
    WriteBytes(File("CV-Liste_47.txt"), CvListFileBytes(loco47));
    const CliResult write = RunCli({"write", "--only-changed", "--fast", "--section",
                                    "fahrverhalten", "-p", emulator.path, File("CV-Liste_47.txt")},
                                   kReadMs);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    const CliResult read =
        RunCli({"read", "--fast", "-p", emulator.path, "-o", File("CV-Liste_31.txt")}, kReadMs);
    ASSERT_EQ(read.exitCode, 0) << read.err;
    ASSERT_EQ(emulator.StopByEof(), 0);

    const CvImage saved = ValuesOf(FileBytes(File("saved.txt")));
    for (int cv = 0; cv < CvCount; ++cv) {
        const bool driving = InSections(cv, {Section::Driving});
        EXPECT_EQ(saved.Read(cv), (driving ? loco47 : loco31).Read(cv)) << "CV " << cv;
    }
    const CliResult diff =
        RunCli({"diff", "--json", File("CV-Liste_31.txt"), File("CV-Liste_47.txt")}, kReadMs);
    EXPECT_EQ(diff.exitCode, 1) << diff.err;
    std::set<Section> named;
    for (const QJsonValue& d : ParseObject(diff.out)["differences"].toArray()) {
        const int cv = d.toObject()["cv"].toInt();
        EXPECT_TRUE(InSections(cv, {Section::LocoNumber, Section::Light, Section::Functions}))
            << "CV " << cv;
        named.insert(MeaningOfCv(cv).section);
    }
    EXPECT_EQ(named, (std::set<Section>{Section::LocoNumber, Section::Light, Section::Functions}));
    for (const QJsonValue& g : ParseObject(diff.out)["grouped"].toArray())
        EXPECT_NE(g.toObject()["section"].toString(), "Fahrverhalten") << diff.out;
    // In words: the number's digits, the light modes and the function times, nothing else.
    const CliResult words =
        RunCli({"diff", File("CV-Liste_31.txt"), File("CV-Liste_47.txt")}, kReadMs);
    std::vector<std::string> lines;
    std::istringstream text(words.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    // Each of these settings is one CV, so there are as many lines as CVs differ.
    EXPECT_EQ(lines.back(), std::to_string(lines.size() - 1) + " Unterschiede.");
    lines.pop_back();
    for (const std::string& line : lines)
        EXPECT_TRUE(line.starts_with("Loknummer, ") || line.starts_with("Start mit Lichtmodus: ") ||
                    line.starts_with("Lichtmodus ") || line.starts_with("Funktion "))
            << line;
}

// One light setup onto a few locos in turn: each ends with loco 47's CV 5 to 9 and keeps
// everything else of its own.
TEST_F(CliEndToEnd, SectionLichtGoesOntoEachControllerInALoop) {
    const CvImage loco47 = Loco(47, 22);
    WriteBytes(File("CV-Liste_47.txt"), CvListFileBytes(loco47));
    for (int k = 0; k < 3; ++k) {
        const CvImage own = Loco(60 + k, 3 + 7 * k);
        const std::string saved = File("saved.txt") + std::to_string(k);
        EmulatorProcess emulator({"--cvs", ControllerList(own), "--save", saved});
        ASSERT_FALSE(emulator.path.empty());
        const CliResult write = RunCli({"write", "--only-changed", "--fast", "--section", "licht",
                                        "-p", emulator.path, File("CV-Liste_47.txt")},
                                       kReadMs);
        EXPECT_EQ(write.exitCode, 0) << write.err;
        ASSERT_EQ(emulator.StopByEof(), 0);
        const CvImage held = ValuesOf(FileBytes(saved));
        for (int cv = 0; cv < CvCount; ++cv) {
            const bool light = cv >= Cv::StartLightMode && cv < Cv::FirstFunctionTime;
            EXPECT_EQ(held.Read(cv), (light ? loco47 : own).Read(cv)) << k << ", CV " << cv;
        }
    }
}

}  // namespace
