// SPDX-License-Identifier: GPL-3.0-or-later
// Ravelta: configures the Lokfahrtregler over a serial line.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/program.h"
#include "link/posix_serial.h"

namespace {
bool started = false;
QtMessageHandler defaultHandler = nullptr;

// A window that cannot be opened (no display) ends the program quietly with code 0.
void StartupAwareHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg && !started) std::_Exit(0);
    if (defaultHandler) defaultHandler(type, context, message);
}
}  // namespace

int main(int argc, char* argv[]) {
    // Answered before the application object exists, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ravelta %s\n", RAVELTA_VERSION);
            return 0;
        }
    }
    defaultHandler = qInstallMessageHandler(StartupAwareHandler);
    QApplication application(argc, argv);
    PosixSerial serial;
    Program program(serial, nullptr, nullptr);
    if (!program.Start()) return 0;
    started = true;
    application.exec();
    program.CleanUp();
    return 0;
}
