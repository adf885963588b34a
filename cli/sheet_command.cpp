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
#include "sheet/data_sheet.h"

namespace {

namespace fs = std::filesystem;

}  // namespace

int SheetCommand(const Invocation& call) {
    const std::string& listPath = call.files[0];
    const auto list = LoadListOrSay(listPath, ListUse::Show);
    if (!list) return kExitTrouble;
    const std::string output =
        !call.output.empty()
            ? call.output
            : (fs::path(listPath).parent_path() / DataSheetFileName(LocoNumber(list->image)))
                  .string();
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
