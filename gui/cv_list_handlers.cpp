// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/cv_list_handlers.h"

#include <QDir>

#include "core/encoding.h"
#include "core/settings.h"
#include "editor/views.h"
#include "files/cv_list_file.h"
#include "gui/window_context.h"

std::string CvListOpenFolder() {
    // The save dialogs are given a bare file name, which lands in the working folder: the
    // load dialog opens there too, so a list just saved is the one it shows.
    return QDir::currentPath().toStdString();
}

void SaveCvList(WindowContext& window) {
    App& app = window.app;
    const std::string path = window.dialogs.SaveFileName(
        kSaveCvListTitle, "", CvListFileName(LocoNumber(app.cvImage)), kCvListFilter);
    if (path.empty()) return;
    // Written whole or not at all, so a failed save never leaves a truncated list behind;
    // the user is told, since nothing else would show that the file is not there.
    std::string reason;
    if (!SaveCvListFile(path, app.cvImage, reason)) {
        window.dialogs.MessageBox("Fehler beim Speichern der CV-Liste",
                                  "Die CV-Liste konnte nicht in die Datei " + PathText(path) +
                                      " gespeichert werden: " + reason);
    }
}

void LoadCvList(WindowContext& window) {
    App& app = window.app;
    Controls& controls = app.controls;
    const std::string path =
        window.dialogs.OpenFileName(kLoadCvListTitle, CvListOpenFolder(), "", kCvListFilter);
    if (path.empty()) {
        controls.SetText(Id::FileStatusText, "Keine Datei geladen " + PathText(path));
        return;
    }
    controls.SetText(Id::FileStatusText, PathText(path));

    // Read whole before anything changes: a file that cannot be read leaves the list, the
    // image and the controls as they were. The status line shows only the path: the
    // load dialog has just named the file, and a reason would not fit the line.
    const CvListLoad load = LoadCvListFile(path);
    if (!load.ok) {
        controls.SetText(Id::FileStatusText, "Fehler beim Laden: " + PathText(path));
        return;
    }
    controls.ClearItems(Id::FileCvList);
    for (const std::string& line : load.lines) controls.AddItem(Id::FileCvList, line);
    ApplyCvListLines(app.cvImage, load.lines);
    controls.SetToolTip(Id::FileCvList, "Vom PC eingelesene Datei");

    LoadControlsFromCvs(app);
    DrawCharts(app);
}
