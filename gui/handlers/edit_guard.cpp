// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/edit_guard.h"

#include <algorithm>

#include "core/text_ops.h"
#include "files/history.h"
#include "gui/handlers/handler_context.h"
#include "link/transfer_session.h"
#include "tasks/cv_sets.h"
#include "tasks/snapshots.h"

namespace {
// Only values are compared, not which CVs are known. An image that differs from kept only in its
// known flags counts as the same.
bool Same(const CvImage& a, const CvImage& b) {
    for (int cv = 0; cv < CvCount; ++cv)
        if (a.Read(cv) != b.Read(cv)) return false;
    return true;
}

// The default answer is No, so a stray Enter does not write the all-zero image.
bool StartImageMayBeWritten(HandlerContext& window, const char* title) {
    return window.dialogs.Ask(title,
                              "Das Fenster hält noch keine gelesenen oder geladenen CVs (alle "
                              "0). Trotzdem auf den Lokfahrtregler schreiben?",
                              false);
}
}  // namespace

// kept is the baseline KeepEdits compares against. Call this only once the image matches what the
// controller, a file or the history holds.
void MarkKept(EditorState& editor) { editor.kept = editor.cvImage; }

bool IsStartImage(const EditorState& editor) { return editor.cvImage.KnownCvs().none(); }

// The complement of the known set, so every CV not marked known counts as unknown.
std::vector<int> UnknownCvs(const EditorState& editor) { return CvsOf(~editor.cvImage.KnownCvs()); }

// When the values match kept there is nothing to keep. Reloading without edits therefore adds no
// snapshot.
void KeepEdits(const EditorState& editor) {
    if (Same(editor.cvImage, editor.kept)) return;
    KeepWindowEdits(HistoryFolder(), editor.cvImage);
}

bool AllMayBeWritten(HandlerContext& window, const char* title) {
    // The start image is checked first, so an untouched window gets its own question instead of a
    // list of every CV as unread.
    if (IsStartImage(window.editor)) return StartImageMayBeWritten(window, title);
    const std::vector<int> unknown = UnknownCvs(window.editor);
    if (unknown.empty()) return true;
    // A read that stopped over a list leaves the list's values where it did not get.
    const bool zeros = std::all_of(unknown.begin(), unknown.end(),
                                   [&](int cv) { return window.editor.cvImage.Read(cv) == 0; });
    return window.dialogs.Ask(
        title,
        "CV " + RangesText(unknown) + " wurden nicht gelesen; das Fenster hält dort " +
            (zeros ? "0" : "die Werte von vorher") + ". Trotzdem alle 128 CVs schreiben?",
        false);
}

std::optional<std::vector<int>> ChangesMayBeWritten(HandlerContext& window, const char* title) {
    if (IsStartImage(window.editor)) {
        if (!StartImageMayBeWritten(window, title)) return std::nullopt;
        return AllCvs();
    }
    // A window that holds read or loaded CVs writes only the known ones, with no question; unknown
    // CVs are left out.
    return CvsOf(window.editor.cvImage.KnownCvs());
}
