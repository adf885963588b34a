// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/curve_tool_handlers.h"

#include "core/system_reason.h"
#include "editor/curve.h"
#include "editor/views.h"
#include "files/cv_list_file.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/handler_context.h"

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
    if (editor.reference) {
        editor.reference.reset();
        editor.controls.SetText(Id::ReferenceCurveButton, kReferenceCurveText);
        DrawCharts(editor);
        return;
    }
    const std::string path = window.dialogs.OpenFileName("Vergleichskurve aus CV-Liste laden",
                                                         CvListOpenFolder(), "", kCvListFilter);
    if (path.empty()) return;
    const Result<std::vector<std::string>> lines = LoadCvListFile(path);
    if (!lines) {
        window.dialogs.MessageBox("Vergleichskurve", "Die CV-Liste lässt sich nicht lesen: " +
                                                         path + ": " + FailureWords(lines.Why()));
        return;
    }
    CvImage reference;
    ApplyCvListLines(reference, lines.Value());
    editor.reference = reference;
    editor.controls.SetText(Id::ReferenceCurveButton, kNoReferenceCurveText);
    DrawCharts(editor);
}
