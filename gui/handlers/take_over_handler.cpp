// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/take_over_handler.h"

#include <filesystem>

#include "core/text_ops.h"
#include "editor/views.h"
#include "files/cv_list_file.h"
#include "files/loco_store.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/handler_context.h"
#include "gui/handlers/loco_list_handlers.h"
#include "gui/handlers/task_handlers.h"
#include "gui/handlers/window_transfer.h"
#include "tasks/cv_sets.h"
#include "tasks/loco_timeline.h"

namespace {

constexpr const char* kTakeOverTitle = "Übernehmen von...";

// What the settings are taken from: the CVs it knows, the name the status line gives it,
// how the review names its side, and why a CV it does not know is not taken.
struct TakeOverSource {
    CvListContent content;
    std::string name;
    std::string side;
    std::string unknownWhy;
};

// Gives nullopt without a message when the id is no longer in the store. When the entry's newest
// state names no CV, it shows a message and gives nullopt. Otherwise the entry's name serves as
// both the status-line name and the review's side.
std::optional<TakeOverSource> SourceOfEntry(HandlerContext& window, const LocoStore& store,
                                            const std::string& id) {
    const std::optional<LocoEntry> entry = store.ById(id);
    if (!entry) return std::nullopt;
    const CvListContent state = NewestState(store.History(), *entry);
    if (state.named.none()) {
        window.dialogs.MessageBox(kTakeOverTitle, "Von " + entry->name +
                                                      " ist noch kein Stand bekannt: die Lokliste "
                                                      "kennt keinen Schnappschuss dieser Lok.");
        return std::nullopt;
    }
    return TakeOverSource{state, entry->name, entry->name,
                          "der Stand von " + entry->name + " kennt sie nicht"};
}

// The status-line name comes from the loco number read out of the list's own CV image, not from
// the file name.
std::optional<TakeOverSource> SourceOfFile(HandlerContext& window, const std::string& path) {
    const std::optional<CvListContent> content = CvListOrSay(window, kTakeOverTitle, path);
    if (!content) return std::nullopt;
    TakeOverSource source;
    source.content = *content;
    source.name = DefaultLocoName(LocoNumber(source.content.image));
    // The question names the list as diff names a file: by its name.
    source.side = std::filesystem::path(path).filename().string();
    source.unknownWhy = source.side + " nennt sie nicht";
    return source;
}

}  // namespace

// Joins with commas and puts "und" before the last. For three sections A, B, C: at i=1, 2 is not
// 3, so ", "; at i=2, 3 equals 3, so " und ". The result is "A, B und C von X übernommen". One
// section gives just its name.
std::string TakenOverWords(const std::vector<Section>& sections, const std::string& from) {
    std::string names;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (i > 0) names += i + 1 == sections.size() ? " und " : ", ";
        names += SectionName(sections[i]);
    }
    return names + " von " + from + " übernommen";
}

std::string TakenOverWords(const std::vector<Section>& sections, int locoNumber) {
    return TakenOverWords(sections, DefaultLocoName(locoNumber));
}

void TakeOverClicked(HandlerContext& window) {
    // Stays empty unless both the loco folder and the history folder are set. Then the dialog
    // offers no Lokliste entries, only CV lists.
    std::optional<LocoStore> store;
    std::vector<Dialogs::TakeOverEntry> entries;
    // Opened as the Lokliste's window opens it, so the same entries are offered.
    if (const std::string folder = LocoFolder(), history = WindowTaskOptions(window).historyFolder;
        !folder.empty() && !history.empty()) {
        store.emplace(LocoStore::Open(folder, history));
        for (const LocoEntry& entry : store->Entries())
            entries.push_back({entry.id, EntryLabel(entry)});
    }
    const std::optional<Dialogs::TakeOver> choice =
        window.dialogs.ChooseTakeOver(CvListOpenFolder(), entries);
    if (!choice || choice->sections.empty()) return;
    std::optional<TakeOverSource> source;
    // A chosen entry wins over a path. An entry id without an open store falls through to the
    // path.
    if (!choice->entryId.empty() && store)
        source = SourceOfEntry(window, *store, choice->entryId);
    else if (!choice->path.empty())
        source = SourceOfFile(window, choice->path);
    // The user is done here: a cancel, a missing entry, an entry with no known state or a list
    // that could not be read.
    if (!source) return;

    // The union of the CVs of every chosen section. Overlapping sections count each CV once.
    std::bitset<CvCount> wanted;
    for (const Section section : choice->sections) wanted |= SetOf(SectionCvs(section));
    // Only what the source knows: a CV it does not name is nobody's value to take.
    const std::bitset<CvCount> chosen = wanted & source->content.named;
    const std::vector<int> cvs = CvsOf(chosen);
    std::string words = TakenOverWords(choice->sections, source->name);
    // CVs wanted but not named by the source. For example, if CVs 3 to 5 are unknown, the words
    // gain "; CV " plus the ranges text and the source's reason.
    if (const std::vector<int> unknown = CvsOf(wanted & ~source->content.named); !unknown.empty())
        words += "; CV " + RangesText(unknown) + " nicht übernommen: " + source->unknownWhy;
    const CvImage& values = source->content.image;

    // On the controller only the chosen CVs' changes are written after the review. The window's
    // image stays as it was.
    if (choice->target == Dialogs::TakeOver::Target::Controller) {
        WriteChangesOf(window, values, cvs, source->side, words);
        return;
    }
    EditorState& editor = window.editor;
    // The values go into the image first, so the controls and charts redrawn next show them. No CV
    // outside `cvs` is touched.
    for (const int cv : cvs) editor.cvImage.Store(cv, values.Read(cv));
    LoadControlsFromCvs(editor);
    DrawCharts(editor);
    editor.controls.SetText(Id::FileStatusText, words);
}
