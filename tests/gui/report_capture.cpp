// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the report files of four runs of the window's controller handlers against the
// emulator (real pseudo-terminal, real pause): a read, a write, a read cut by a hang-up and
// a write with verify errors. Each file holds the report bytes as the window saves them,
// with the emulator's device path replaced by "PORT" so that runs can be compared byte for
// byte (cmp) across builds. Not a test: a tool for checking that a change of the code left
// the window's report unchanged.
//   report_capture OUTDIR
#include <QApplication>
#include <cstdio>
#include <fstream>

#include "gui/handlers/controller_handlers.h"
#include "link/posix_serial.h"
#include "link/report_formatter.h"
#include "link/sleep_pause.h"
#include "tests/link/emulator_process.h"
#include "tests/support/gui_harness.h"

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Scenario {
    const char* name;
    std::vector<std::string> emulatorOptions;
    bool write;
};

bool Capture(const Scenario& s, const std::string& folder) {
    EmulatorProcess emulator(s.emulatorOptions);
    if (emulator.path.empty()) {
        std::fprintf(stderr, "%s: the emulator did not start\n", s.name);
        return false;
    }
    PosixSerial serial;
    SleepPause pause;
    GuiHarness harness(&serial, &pause);
    harness.controls().SetText(Id::PortCombo, emulator.path);
    for (int i = 0; i < CvCount; ++i) harness.editor().cvImage.Store(i, (i * 11 + 5) & 0xFF);
    // Yes to a question (another loco on the line), so the write goes as it would.
    harness.dialogs.questionAnswers.assign(2, true);
    (s.write ? WriteClicked : ReadClicked)(harness.window());
    harness.Settle();

    std::vector<std::string> lines;
    for (int i = 0; i < harness.controls().CountItems(Id::ReportList); ++i)
        lines.push_back(harness.controls().ItemText(Id::ReportList, i));
    std::string bytes = Replaced(ReportFileBytes(lines), emulator.path, "PORT");
    for (const auto& call : harness.dialogs.calls)
        if (call.kind == "message" || call.kind == "question")
            bytes += "\n" + std::string(call.kind == "message" ? "MESSAGE " : "QUESTION ") +
                     call.title + " | " + call.text;
    std::ofstream(folder + "/" + s.name + ".txt", std::ios::binary) << bytes;
    std::printf("%s: %zu lines\n", s.name, lines.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: report_capture OUTDIR\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Captures for comparing builds leave nothing in the user's history.
    setenv("RAVELTA_HISTORY", "off", 1);
    QApplication application(argc, argv);
    const std::string cvs = std::string(RAVELTA_SOURCE_DIR) + "/docs/beispiel-cv-liste.txt";
    const Scenario scenarios[] = {
        {"read", {"--cvs", cvs}, false},
        {"write", {}, true},
        {"hangup", {"--fault", "hangup-after=41"}, false},
        {"verify-error", {"--fault", "wrong-cv", "--fault-from", "300"}, true},
    };
    bool ok = true;
    for (const Scenario& s : scenarios) ok = Capture(s, argv[1]) && ok;
    return ok ? 0 : 1;
}
