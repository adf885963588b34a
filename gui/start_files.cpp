// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/start_files.h"

#include <QFileInfo>

#include "core/system_reason.h"
#include "gui/controls/qt_text.h"

StartFiles StartFilesOf(const QStringList& arguments) {
    StartFiles files;
    bool optionsEnded = false;
    for (const QString& word : arguments) {
        if (!optionsEnded && word == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Unknown options were always passed over; they still are.
        if (!optionsEnded && word.startsWith(QLatin1Char('-'))) continue;
        // Absolute, as the load dialog gives it, so the status line names the same file
        // whichever way it came.
        if (files.open.empty())
            files.open = StdText(QFileInfo(word).absoluteFilePath());
        else
            files.notOpened.push_back(StdText(word));
    }
    return files;
}

std::string NotOpenedLine(const StartFiles& files) {
    if (files.notOpened.empty()) return {};
    std::string names;
    for (const std::string& name : files.notOpened) names += (names.empty() ? "" : ", ") + name;
    return "ravelta: das Fenster hält eine CV-Liste, geöffnet ist nur " + files.open +
           "; nicht geöffnet: " + names + "\n";
}

std::string NotLoadedLine(const std::string& path, const Failure& why) {
    return "ravelta: Fehler beim Laden: " + path + ": " + FailureWords(why) + "\n";
}
