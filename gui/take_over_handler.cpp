// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/take_over_handler.h"

#include <filesystem>

#include "core/system_reason.h"
#include "core/text_ops.h"
#include "editor/views.h"
#include "files/cv_list_file.h"
#include "gui/cv_list_handlers.h"
#include "gui/handler_context.h"
#include "gui/task_handlers.h"
#include "tasks/cv_sets.h"

namespace {

constexpr const char* kTakeOverTitle = "Übernehmen von...";

}  // namespace

// Joins the section names with ", " and puts " und " before the last one. With three sections A,
// B, C and locoNumber 3: i=1 is not last, so ", " is added; i=2 is last, so " und " is added. The
// result is "A, B und C von Lok 3 übernommen". A single section gets no separator.
std::string TakenOverWords(const std::vector<Section>& sections, int locoNumber) {
    std::string names;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) names += i + 1 == sections.size() ? " und " : ", ";
        names += SectionName(sections[i]);
    }
    return names + " von Lok " + NumberText(locoNumber) + " übernommen";
}

void TakeOverClicked(HandlerContext& window) {
    const std::optional<Dialogs::TakeOver> choice =
        window.dialogs.ChooseTakeOver(CvListOpenFolder());
    // Cancelling, picking no file or checking no section ends here without touching the window or
    // the controller.
    if (!choice || choice->path.empty() || choice->sections.empty()) return;
    const Result<std::vector<std::string>> lines = LoadCvListFile(choice->path);
    if (!lines) {
        window.dialogs.MessageBox(kTakeOverTitle,
                                  "Die CV-Liste lässt sich nicht lesen: " + choice->path + ": " +
                                      FailureWords(lines.Why()));
        return;
    }
    CvImage source;
    // `named` marks which CVs the file's lines actually set in `source`.
    const std::bitset<CvCount> named = ApplyCvListLines(source, lines.Value());
    std::bitset<CvCount> chosen;
    // The union of the CVs of every chosen section.
    for (const Section section : choice->sections) chosen |= SetOf(SectionCvs(section));
    // Only what the list says: a CV it does not name is nobody's value to take.
    chosen &= named;
    const std::vector<int> cvs = CvsOf(chosen);
    const std::string words = TakenOverWords(choice->sections, LocoNumber(source));

    // For the controller the window's image stays untouched. WriteChangesOf asks before it writes,
    // and the list's file name is what the question shows.
    if (choice->target == Dialogs::TakeOver::Target::Controller) {
        // The question names the list as diff names a file: by its name.
        WriteChangesOf(window, source, cvs, std::filesystem::path(choice->path).filename().string(),
                       words);
        return;
    }
    EditorState& editor = window.editor;
    // Only the chosen CVs that the list names are copied; every other CV in the window keeps its
    // value.
    for (const int cv : cvs) editor.cvImage.Store(cv, source.Read(cv));
    // The controls and charts are rebuilt from the updated image, so they show the taken-over
    // values.
    LoadControlsFromCvs(editor);
    DrawCharts(editor);
    editor.controls.SetText(Id::FileStatusText, words);
}
