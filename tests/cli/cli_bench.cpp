// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how close each transfer of the real ravelta-cli comes to the floor set by the
// fixed 100 ms pauses: 129 for a read or a verify, 385 for a write of all CVs, and 129 + 3
// per CV for a write of only the changed ones, k + 1 for a read of k CVs. The wall time runs from
// the spawn of the program to its reaped exit, so it holds the program's start and end as a user
// feels them. Against the emulator on a pseudo-terminal. A figure printer, not a test: it never
// fails.
//   cli_bench
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "files/cv_list_format.h"
#include "tests/cli/cli_process.h"
#include "tests/link/emulator_process.h"
#include "tests/link/pty_support.h"

namespace {

CvImage Pattern(int factor, int offset) {
    CvImage image;
    for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, (cv * factor + offset) & 0xFF);
    return image;
}

std::string Save(const std::filesystem::path& path, const CvImage& image) {
    std::ofstream(path, std::ios::binary) << CvListFileBytes(image);
    return path.string();
}

// One line per transfer; the exit code shows a run whose figure means little.
void Print(const char* what, int pauses, const CliResult& r) {
    const double floor = pauses * 0.1;
    std::printf(
        "%-22s: %7.3f s wall, floor %5.1f s, ratio %.4f | %d pauses, rest %.3f s, exit %d\n", what,
        r.seconds, floor, r.seconds / floor, pauses, r.seconds - floor, r.exitCode);
    if (r.exitCode != 0) std::printf("    | %s", r.err.c_str());
}

}  // namespace

int main() {
    // One line at a time, also into a pipe, so the figures stand between the emulator's notes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TempFolder folder;
    if (folder.path.empty()) {
        std::printf("no temporary folder\n");
        return 0;
    }
    const CvImage start = Pattern(37, 11);
    const CvImage full = Pattern(-3, 255);
    CvImage fiveChanged = full;
    for (const int cv : {0, 17, 64, 100, 127}) fiveChanged.Store(cv, full.Read(cv) ^ 0x5A);
    const std::string startList = Save(folder.path / "start.txt", start);
    const std::string fullList = Save(folder.path / "full.txt", full);
    const std::string changedList = Save(folder.path / "changed.txt", fiveChanged);
    const std::string readList = (folder.path / "read.txt").string();
    // The history and the Lokliste of these runs stay in the temporary folder.
    setenv("XDG_STATE_HOME", (folder.path / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder.path / "data").c_str(), 1);

    // What the program costs around a transfer: start, parse, end.
    const CliResult version = RunCli({"--version"});
    std::printf("%-22s: %7.3f s wall\n", "start and end alone", version.seconds);

    EmulatorProcess emulator({"--cvs", startList});
    if (emulator.path.empty()) {
        std::printf("the emulator did not start\n");
        return 0;
    }
    const std::string& port = emulator.path;
    Print("read", 129, RunCli({"read", "-p", port, "-o", readList}));
    // The history's share: the same read without it.
    setenv("RAVELTA_HISTORY", "off", 1);
    Print("read, no history", 129, RunCli({"read", "-p", port, "-o", readList}));
    unsetenv("RAVELTA_HISTORY");
    // 51 CVs and the probe.
    Print("read --cvs 64-114", 52, RunCli({"read", "-p", port, "--cvs", "64-114", "-o", readList}));
    // The same without the file, to tell the save's share from the transfer's.
    Print("read to stdout", 129, RunCli({"read", "-p", port, "-o", "-"}));
    Print("verify", 129, RunCli({"verify", "-p", port, startList}));
    Print("write", 385, RunCli({"write", "-p", port, fullList}));
    Print("write --only-changed", 129 + 5 * 3,
          RunCli({"write", "--only-changed", "-p", port, changedList}));
    return 0;
}
