// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/curve_tool_handlers.h"

#include "editor/curve.h"
#include "editor/views.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/loco_list_handlers.h"
#include "gui/handlers/window_transfer.h"
#include "tasks/loco_timeline.h"

namespace {

// Heads the list of entries and every message box on the way to a reference curve, so the user
// sees them as one step.
constexpr const char* kReferenceTitle = "Vergleichskurve";

// An empty path means the dialog was cancelled; a file that cannot be read yields nothing once
// CvListOrSay has shown its message box. Otherwise the list's whole image is returned.
std::optional<CvImage> ReferenceFromFile(HandlerContext& window) {
    const std::string path = window.dialogs.OpenFileName("Vergleichskurve aus CV-Liste laden",
                                                         CvListOpenFolder(), "", kCvListFilter);
    if (path.empty()) return std::nullopt;
    const std::optional<CvListContent> content = CvListOrSay(window, kReferenceTitle, path);
    if (!content) return std::nullopt;
    return content->image;
}

// Another loco's curve: from a CV list, or from a Lokliste entry (its newest known state)
// where the list has entries. Nothing when cancelled or the entry knows no curve.
std::optional<CvImage> ChosenReference(HandlerContext& window) {
    // Opened as the Lokliste's window opens it, so the same entries are offered.
    const std::string folder = LocoFolder(), history = WindowTaskOptions(window).historyFolder;
    // Without a Lokliste folder or history folder there are no entries to offer, so the CV-list
    // dialog opens straight away.
    if (folder.empty() || history.empty()) return ReferenceFromFile(window);
    const LocoStore store = LocoStore::Open(folder, history);
    // An empty Lokliste also skips the choice and goes to the file dialog.
    if (store.Entries().empty()) return ReferenceFromFile(window);
    // Item 0 is the file choice, so store entry k sits at item k + 1. For example, choosing item 3
    // takes Entries()[2].
    std::vector<std::string> items = {"Aus einer CV-Liste..."};
    for (const LocoEntry& entry : store.Entries()) items.push_back(EntryLabel(entry));
    const int chosen = window.dialogs.ChooseFromList(
        kReferenceTitle, "Die Motorkennlinie welcher Lok über die eigene legen?", items);
    // A negative or out-of-range answer counts as cancelled and leaves the reference as it was.
    if (chosen < 0 || chosen >= static_cast<int>(items.size())) return std::nullopt;
    if (chosen == 0) return ReferenceFromFile(window);
    const LocoEntry& entry = store.Entries()[static_cast<std::size_t>(chosen - 1)];
    const CvListContent state = NewestState(store.History(), entry);
    // Every step from Cv::CurveFirst through CurveStepCount CVs must be named in the newest state.
    // A single unnamed step stops here with a message, so no part-known curve is drawn.
    for (int cv = Cv::CurveFirst; cv < Cv::CurveFirst + CurveStepCount; ++cv)
        if (!state.named.test(static_cast<std::size_t>(cv))) {
            window.dialogs.MessageBox(kReferenceTitle,
                                      "Von " + entry.name + " ist keine Motorkennlinie bekannt.");
            return std::nullopt;
        }
    return state.image;
}

}  // namespace

// The dialog starts from the curve's current ends: the last support point's spin gives the low end
// and spin 0 the top. Cancelling changes nothing.
void MatchEndsClicked(HandlerContext& window) {
    Controls& controls = window.editor.controls;
    const int low = controls.GetState(ValueSpinId(SupportPointCount - 1));
    const int top = controls.GetState(ValueSpinId(0));
    const std::optional<Dialogs::CurveEnds> ends = window.dialogs.AskCurveEnds(low, top);
    if (!ends) return;
    MatchCurveEnds(window.editor, ends->low, ends->top);
}

void ReferenceCurveClicked(HandlerContext& window) {
    EditorState& editor = window.editor;
    // With a reference shown, the click removes it without asking, and the redraw makes it
    // disappear.
    if (editor.reference) {
        editor.reference.reset();
        editor.controls.SetText(Id::ReferenceCurveButton, kReferenceCurveText);
        DrawCharts(editor);
        return;
    }
    const std::optional<CvImage> reference = ChosenReference(window);
    if (!reference) return;
    // The reference is set before DrawCharts, so the redraw already includes it.
    editor.reference = *reference;
    editor.controls.SetText(Id::ReferenceCurveButton, kNoReferenceCurveText);
    DrawCharts(editor);
}
