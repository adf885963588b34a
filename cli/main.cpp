// SPDX-License-Identifier: GPL-3.0-or-later
// ravelta-cli: backs up, restores, verifies and compares the CVs of a Lokfahrtregler from
// a terminal or a script, on the same core as the window.
#include <QCoreApplication>
#include <csignal>
#include <memory>

#include "cli/commands.h"
#include "sheet/sheet_application.h"

int main(int argc, char* argv[]) {
    // The arguments are taken as the bytes they came as: paths and port names go to the
    // system unchanged.
    const std::vector<std::string> arguments(argv, argv + argc);
    // Under a file size limit (ulimit -f) a write beyond it then fails with EFBIG and is
    // reported like a full disk, instead of the signal ending the program after a read,
    // with nothing saved and the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the data sheet draws; every other command starts without Qt GUI's set-up.
    const std::unique_ptr<QCoreApplication> application =
        CommandDraws(arguments) ? MakeSheetApplication(argc, argv)
                                : std::make_unique<QCoreApplication>(argc, argv);
    return RunCommandLine(arguments);
}
