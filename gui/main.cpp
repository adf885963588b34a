// SPDX-License-Identifier: GPL-3.0-or-later
// Ravelta: configures the Lokfahrtregler over a serial line.
#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/program.h"
#include "gui/transfer_runner.h"
#include "link/port_diagnosis.h"
#include "link/posix_serial.h"

namespace {
bool started = false;
QtMessageHandler defaultHandler = nullptr;

// A window that cannot be opened (no display) ends the program quietly with code 0.
void StartupAwareHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type == QtFatalMsg && !started) std::_Exit(0);
    if (defaultHandler) defaultHandler(type, context, message);
}
}  // namespace

constexpr const char* kUsage =
    "Aufruf: ravelta [--help | --version]\n"
    "\n"
    "Öffnet das Fenster, das den Lokfahrtregler über eine serielle Schnittstelle einstellt:\n"
    "CVs auslesen und beschreiben, als CV-Liste speichern und laden, Motorkennlinie, Licht\n"
    "und Schaltfunktionen bearbeiten.\n"
    "\n"
    "  -h, --help    diese Hilfe\n"
    "  --version     die Version\n"
    "\n"
    "Im Terminal und in Skripten: ravelta-cli --help. Ohne Lokfahrtregler: ravelta-emulator.\n"
    "Mehr in man ravelta.\n";

int main(int argc, char* argv[]) {
    // A save beyond a file size limit (ulimit -f) then fails with EFBIG and says so, like
    // a full disk, instead of the signal closing the window with everything in it.
    std::signal(SIGXFSZ, SIG_IGN);
    // Answered before the application object exists, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ravelta %s\n", RAVELTA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    defaultHandler = qInstallMessageHandler(StartupAwareHandler);
    QApplication application(argc, argv);
    InstallQtGermanTranslation();
    PosixSerial serial;
    Program program(serial, nullptr, nullptr);
    program.transfers().DiagnoseFailedOpens(
        [](const std::string& portName, const SerialOpenError& error) {
            return DiagnosePort(portName, error);
        });
    if (!program.Start()) return 0;
    started = true;
    application.exec();
    program.CleanUp();
    return 0;
}
