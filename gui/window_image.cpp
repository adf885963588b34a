// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_image.h"

#include "files/history.h"
#include "gui/handler_context.h"
#include "tasks/snapshots.h"

namespace {
// Every CV is compared, so one differing CV makes the images unequal.
bool Same(const CvImage& a, const CvImage& b) {
    for (int cv = 0; cv < CvCount; ++cv)
        if (a.Read(cv) != b.Read(cv)) return false;
    return true;
}
}  // namespace

void MarkKept(EditorState& editor) {
    editor.kept = editor.cvImage;
    editor.cvsChosen = true;
}

bool IsStartImage(const EditorState& editor) {
    // A read or load that happens to give all zeros sets cvsChosen, so it is not taken for the
    // start image.
    return !editor.cvsChosen && Same(editor.cvImage, CvImage{});
}

void KeepEdits(const EditorState& editor) {
    // An image equal to the last kept one adds no history snapshot.
    if (Same(editor.cvImage, editor.kept)) return;
    KeepWindowEdits(HistoryFolder(), editor.cvImage);
}

bool StartImageMayBeWritten(HandlerContext& window, const char* title) {
    // Any image other than the start image passes without a question.
    if (!IsStartImage(window.editor)) return true;
    return window.dialogs.Ask(title,
                              "Das Fenster hält noch keine gelesenen oder geladenen CVs (alle "
                              "0). Trotzdem auf den Lokfahrtregler schreiben?",
                              false);
}
