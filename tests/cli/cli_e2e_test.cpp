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
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <thread>

#include "files/cv_list_format.h"
#include "gui/controller_handlers.h"
#include "link/posix_serial.h"
#include "link/report_file.h"
#include "link/sleep_pause.h"
#include "tests/cli/cli_process.h"
#include "tests/link/emulator_process.h"
#include "tests/link/port_open_check.h"
#include "tests/support/gui_harness.h"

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

// The commands in the emulator's log of received bytes: "005" for a number command with
// its carriage return, "d" for the edit command.
std::vector<std::string> Commands(const std::string& log) {
    std::vector<std::string> commands;
    std::string pending;
    for (const char c : log) {
        if (c == '\r') {
            if (!pending.empty()) commands.push_back(pending);
            pending.clear();
        } else if (c == 'd' && pending.empty()) {
            commands.push_back("d");
        } else {
            pending += c;
        }
    }
    if (!pending.empty()) commands.push_back(pending + "(unended)");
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
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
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
        {"silence", {"--fault", "silent"}, 1, "",
         "ravelta-cli: kein Lokfahrtregler an DEV: keine Antwort auf die Abfrage von CV 0\n"},
        {"an answer without markers", {"--fault", "no-markers"}, 1, "",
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
    ReadClicked(window.app());
    ASSERT_EQ(window.app().link.ErrorCount, 0);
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
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs), "--fault", "out-of-range",
                              "--fault-from", "120"});
    ASSERT_FALSE(emulator.path.empty());

    const CliResult r = RunCli(
        {"read", "-p", emulator.path, "-o", File("read.txt"), "--report", File("report.txt")},
        kReadMs);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("10 CVs ließen sich nicht lesen (CV 118, 119, 120, 121, 122, 123, 124, "
                         "125, 126, 127); keine CV-Liste geschrieben"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(File("read.txt")));
    // The report tells what went wrong, so it is kept.
    EXPECT_TRUE(FileBytes(File("report.txt")).starts_with(ReportFileBytes(SummaryLines(10))));
}

// One controller for the write and three verifies: the first against the list just
// written, then against a list with one CV changed, in words and as JSON.
TEST_F(CliEndToEnd, WriteThenVerify) {
    EmulatorProcess emulator(
        {"--cvs", ControllerList(controllerCvs), "--save", File("saved.txt")});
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

    const CliResult differs = RunCli({"verify", "-p", emulator.path, File("changed.txt")}, kReadMs);
    EXPECT_EQ(differs.exitCode, 1) << differs.err;
    const std::vector<std::string> out = SplitCvListLines(differs.out);
    std::vector<std::string> cvLines;
    for (const std::string& line : out)
        if (line.starts_with("CV ")) cvLines.push_back(line);
    ASSERT_EQ(cvLines.size(), 1u) << differs.out;
    EXPECT_TRUE(cvLines[0].starts_with("CV 17 (")) << cvLines[0];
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

// Ctrl+C: the CV in hand is finished, the port closed, no file written, and the message
// says how far the read got, which the emulator's log confirms.
TEST_F(CliEndToEnd, CtrlCStopsTheReadAndFreesThePort) {
    EmulatorProcess emulator({"--cvs", ControllerList(controllerCvs), "--log", File("received.bin")});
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
    EXPECT_EQ(Entries(dir.path().toStdString()), before) << "a file was written";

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
}

}  // namespace
