// SPDX-License-Identifier: GPL-3.0-or-later
// ravelta-cli: backs up, restores, verifies and compares the CVs of a Lokfahrtregler from
// a terminal or a script, on the same core as the window.
#include <QCoreApplication>

#include "cli/commands.h"

int main(int argc, char* argv[]) {
    // The arguments are taken as the bytes they came as: paths and port names go to the
    // system unchanged.
    const std::vector<std::string> arguments(argv, argv + argc);
    QCoreApplication application(argc, argv);
    return RunCommandLine(arguments);
}
