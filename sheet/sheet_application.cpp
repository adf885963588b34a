// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_application.h"

#include <QGuiApplication>

namespace {

QtMessageHandler gQtHandler = nullptr;

void OnlyTrouble(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && gQtHandler)
        gQtHandler(type, context, text);
}

}  // namespace

std::unique_ptr<QCoreApplication> MakeSheetApplication(int& argc, char** argv) {
    // Whatever display there is or is not: the sheet is drawn into a file.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gQtHandler = qInstallMessageHandler(OnlyTrouble);
    return std::make_unique<QGuiApplication>(argc, argv);
}
