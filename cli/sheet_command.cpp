// SPDX-License-Identifier: GPL-3.0-or-later
// sheet: the data sheet of a CV list as a PDF, drawn without a display.
#include <chrono>
#include <filesystem>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/terminal.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "files/history.h"
#include "sheet/data_sheet.h"

namespace {

namespace fs = std::filesystem;

// A snapshot of the history says what it was and when; any other file is a CV list.
SheetSource SourceOfList(const std::string& path) {
    SheetSource source;
    source.fileName = fs::path(path).filename().string();
    const std::optional<Snapshot> snapshot = SnapshotOfFile(path);
    if (!snapshot) {
        source.kind = SheetSource::Kind::CvList;
        return source;
    }
    switch (snapshot->kind) {
        case SnapshotKind::Read:
            source.kind = SheetSource::Kind::SnapshotRead;
            break;
        case SnapshotKind::BeforeWrite:
            source.kind = SheetSource::Kind::SnapshotBeforeWrite;
            break;
        case SnapshotKind::Written:
            source.kind = SheetSource::Kind::SnapshotWritten;
            break;
    }
    // "2026-12-16_09-10-58.123" as "16.12.2026 09:10:58".
    const std::string& s = snapshot->stamp;
    source.when = s.substr(8, 2) + "." + s.substr(5, 2) + "." + s.substr(0, 4) + " " +
                  s.substr(11, 2) + ":" + s.substr(14, 2) + ":" + s.substr(17, 2);
    return source;
}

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
                  NumberText(static_cast<int>(list->named.count())) +
                  " von 128 CVs; die übrigen stehen auf dem Datenblatt als 0.");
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
