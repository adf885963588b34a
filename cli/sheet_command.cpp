// SPDX-License-Identifier: GPL-3.0-or-later
// sheet: the data sheet of a CV list as a PDF, drawn without a display.
#include <chrono>
#include <filesystem>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/terminal.h"
#include "core/controller_geometry.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "files/history.h"
#include "files/loco_store.h"
#include "sheet/data_sheet.h"
#include "sheet/entry_sheet.h"
#include "tasks/loco_timeline.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

namespace {

// Every entry's sheet from its newest known state, in the order of the list.
int AllSheets(const Invocation& call) {
    // Damaged entries are only warned about; every other entry still gets its sheet, and only an
    // empty list ends the command with kExitTrouble.
    const LocoStore store = LocoStore::Open();
    for (const DamagedEntry& d : store.Damaged())
        PrintError("Warnung: " + Shown(d.path) +
                   ": beschädigt; dieser Eintrag fehlt in der Lokliste");
    if (store.Entries().empty()) {
        PrintError("sheet: die Lokliste ist leer (" + Shown(store.Folder()) + ")");
        return kExitTrouble;
    }
    // Without -o the sheets of all entries go into one file, Lokliste.pdf, in the current folder.
    const std::string output = call.output.empty() ? "Lokliste.pdf" : call.output;
    std::vector<SheetOfLoco> sheets;
    for (const LocoEntry& e : store.Entries()) {
        const Timeline timeline = LocoTimeline(store.History(), e);
        // An entry without any known state still gets a page: SheetOfEntry receives no image and
        // no snapshot, so its CVs show as 0.
        if (timeline.events.empty()) {
            if (!call.quiet)
                PrintNote("Hinweis: von " + e.name + " (Lok " + NumberText(e.number) +
                          ") ist kein Stand bekannt; die CVs stehen auf dem Datenblatt als 0.");
            sheets.push_back(SheetOfEntry(store, e, nullptr, nullptr));
            continue;
        }
        // The front event is taken as the newest state; its first snapshot goes along if it has
        // one, else a null pointer.
        const TimelineEvent& newest = timeline.events.front();
        sheets.push_back(
            SheetOfEntry(store, e, &newest.state.image,
                         newest.snapshots.empty() ? nullptr : &newest.snapshots.front()));
    }
    const std::string pdf = DataSheetsPdf(sheets, std::chrono::system_clock::now());
    // An empty string from the drawing is the only sign of failure; nothing is saved then.
    if (pdf.empty()) {
        PrintError(Shown(output) + ": die Datenblätter ließen sich nicht zeichnen");
        return kExitTrouble;
    }
    // SaveOrSay prints its own error, so only the exit code is needed here.
    if (!SaveOrSay(output, pdf)) return kExitTrouble;
    if (!call.quiet && output != "-")
        PrintNote(NumberText(static_cast<int>(sheets.size())) +
                  " Datenblätter gespeichert: " + Shown(output));
    return kExitOk;
}

}  // namespace

int SheetCommand(const Invocation& call) {
    // With --all the file arguments are not used; otherwise at least one file is expected in
    // call.files.
    if (call.all) return AllSheets(call);
    const std::string& listPath = call.files[0];
    const auto list = LoadListOrSay(listPath, ListUse::Show);
    if (!list) return kExitTrouble;
    // Without -o the sheet lands next to the list, named from the loco number the list's image
    // holds.
    const std::string output =
        !call.output.empty()
            ? call.output
            : (fs::path(listPath).parent_path() / DataSheetFileName(LocoNumber(list->image)))
                  .string();
    // A list that names only some CVs still gets a sheet; the note counts them, for example 100 of
    // 128.
    if (!call.quiet && !list->named.all())
        PrintNote("Hinweis: " + Shown(listPath) + " nennt nur " +
                  NumberText(static_cast<int>(list->named.count())) + " von " +
                  NumberText(CvCount) +
                  " CVs; die übrigen stehen auf dem Datenblatt als unbekannt (–).");
    const std::string pdf =
        DataSheetPdf(list->image, SourceOfList(listPath), std::chrono::system_clock::now());
    if (pdf.empty()) {
        PrintError(Shown(output) + ": das Datenblatt ließ sich nicht zeichnen");
        return kExitTrouble;
    }
    if (!SaveOrSay(output, pdf)) return kExitTrouble;
    if (!call.quiet && output != "-") PrintNote("Datenblatt gespeichert: " + Shown(output));
    return kExitOk;
}
