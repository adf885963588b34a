// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/user_guide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "gui/controls/qt_text.h"
#include "gui/handlers/handler_context.h"

// Resolves relative to the executable's folder; an executable in /usr/bin gives
// /usr/share/ravelta/user-guide.html once cleanPath removes the "..".
std::string UserGuidePath() {
    const QDir bin(QCoreApplication::applicationDirPath());
    return StdText(
        QDir::cleanPath(bin.filePath(QStringLiteral("../share/ravelta/user-guide.html"))));
}

void ShowUserGuide(HandlerContext& window) {
    const std::string& path = window.userGuide;
    // An empty path, or one that is not an existing regular file, gets the not-installed message
    // instead of a browser attempt.
    if (path.empty() || !QFileInfo(QtText(path)).isFile()) {
        window.dialogs.MessageBox(kUserGuideTitle,
                                  "Die Anleitung ist nicht installiert: " + path + " fehlt.");
        return;
    }
    // A second message covers a guide that exists but that no browser opened.
    if (!window.dialogs.ShowInBrowser(path))
        window.dialogs.MessageBox(kUserGuideTitle,
                                  "Kein Browser hat die Anleitung " + path + " geöffnet.");
}
