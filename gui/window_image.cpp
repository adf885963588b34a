// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_image.h"

#include "files/history.h"
#include "gui/window_context.h"
#include "tasks/snapshots.h"

namespace {
bool Same(const CvImage& a, const CvImage& b) {
    for (int cv = 0; cv < CvCount; ++cv)
        if (a.Read(cv) != b.Read(cv)) return false;
    return true;
}
}  // namespace

void MarkKept(App& app) {
    app.kept = app.cvImage;
    app.cvsChosen = true;
}

bool IsStartImage(const App& app) { return !app.cvsChosen && Same(app.cvImage, CvImage{}); }

void KeepEdits(const App& app) {
    if (Same(app.cvImage, app.kept)) return;
    KeepWindowEdits(HistoryFolder(), app.cvImage);
}

bool StartImageMayBeWritten(WindowContext& window, const char* title) {
    if (!IsStartImage(window.app)) return true;
    return window.dialogs.Ask(title,
                              "Das Fenster h\xE4lt noch keine gelesenen oder geladenen CVs (alle "
                              "0). Trotzdem auf den Lokfahrtregler schreiben?",
                              false);
}
