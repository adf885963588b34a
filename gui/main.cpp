// SPDX-License-Identifier: GPL-3.0-or-later
// Ravelta: configures the Lokfahrtregler over a serial line.
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/handlers/transfer_runner.h"
#include "gui/program.h"
#include "gui/start_files.h"
#include "link/port_diagnosis.h"
#include "link/posix_serial.h"

namespace {
bool started = false;
QtMessageHandler defaultHandler = nullptr;
// What Qt said before the window stood, held back: when no window can open it is the
// reason in one line; when the window opens it goes out as Qt would have printed it.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> heldMessages;

// The one line a user without a window sees. Why, in Qt's words: what its platform
// plugin said (such as "could not connect to display"), else the first line of the end.
[[noreturn]] void NoWindow(const QString& ending) {
    QString why = ending.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const HeldMessage& held : heldMessages) {
        if (held.category.startsWith("qt.qpa")) {
            why = held.text.trimmed();
            break;
        }
    }
    if (why.isEmpty()) why = QStringLiteral("das Fenster wurde nicht sichtbar");
    const bool noDisplay =
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString line = noDisplay ? QStringLiteral(
                                         "ravelta: kein Fenster möglich: keine grafische Sitzung "
                                         "(DISPLAY ist nicht gesetzt)\n")
                                   : QStringLiteral("ravelta: kein Fenster möglich: %1\n").arg(why);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::_Exit(1);
}

void StartupAwareHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (!started) {
        if (type == QtFatalMsg) NoWindow(message);
        heldMessages.push_back({type, context.category, message});
        return;
    }
    if (defaultHandler) defaultHandler(type, context, message);
}

void WindowStands() {
    started = true;
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (defaultHandler) defaultHandler(held.type, context, held.text);
    }
    heldMessages.clear();
}
}  // namespace

constexpr const char* kUsage =
    "Aufruf: ravelta [--help | --version] [CV-LISTE]\n"
    "\n"
    "Öffnet das Fenster, das den Lokfahrtregler über eine serielle Schnittstelle einstellt:\n"
    "CVs auslesen und beschreiben, als CV-Liste speichern und laden, Motorkennlinie, Licht\n"
    "und Schaltfunktionen bearbeiten. Eine CV-LISTE wird geladen wie mit \"CV-Liste laden\".\n"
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
    program.transfers().DiagnoseFailedOpens([](const std::string& portName, const Failure& error) {
        return DiagnosePort(portName, error);
    });
    // Qt has taken its own options (-platform, -display) out of the arguments by now.
    const StartFiles files = StartFilesOf(QCoreApplication::arguments().mid(1));
    if (!program.Start()) NoWindow(QString());
    WindowStands();
    if (!files.open.empty()) {
        program.OpenAtStart(files.open, [](const std::string& path, const Failure& why) {
            std::fputs(NotLoadedLine(path, why).c_str(), stderr);
        });
        std::fputs(NotOpenedLine(files).c_str(), stderr);
    }
    application.exec();
    program.CleanUp();
    return 0;
}
