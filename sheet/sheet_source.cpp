// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_source.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "files/history.h"

namespace {

// Whole seconds only: to_time_t drops any fraction, and localtime_r fills a local `tm` in the
// machine's time zone. Both formats used here give 19 and 10 characters, well inside the 40-byte
// buffer.
std::string LocalText(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

// Each kind gets one fixed German phrase; `when` and `fileName` are pasted in exactly as stored,
// so their formatting comes from whoever filled the SheetSource.
std::string SourceLine(const SheetSource& source) {
    using Kind = SheetSource::Kind;
    switch (source.kind) {
        case Kind::Window:
            return "Im Fenster eingestellt";
        case Kind::CvList:
            return "CV-Liste " + source.fileName;
        case Kind::ControllerRead:
            return "Vom Lokfahrtregler gelesen am " + source.when;
        case Kind::SnapshotRead:
            return "Verlauf: vom Lokfahrtregler gelesen am " + source.when + " (" +
                   source.fileName + ")";
        case Kind::SnapshotBeforeWrite:
            return "Verlauf: Stand vor dem Schreiben am " + source.when + " (" + source.fileName +
                   ")";
        case Kind::SnapshotWritten:
            return "Verlauf: geschrieben am " + source.when + " (" + source.fileName + ")";
        case Kind::SnapshotWindow:
            return "Verlauf: im Fenster eingestellt, gesichert am " + source.when + " (" +
                   source.fileName + ")";
        case Kind::Lokliste:
            // An empty `when` for a Lokliste entry gets its own phrase rather than a line ending
            // in a blank date.
            return source.when.empty() ? "Lokliste: kein Stand bekannt"
                                       : "Lokliste: Stand vom " + source.when;
    }
    // Reached only if `kind` holds a value outside the listed enumerators.
    return {};
}

SheetSource SourceOfList(const std::string& path) {
    SheetSource source;
    // The file name is set before the snapshot check, so a plain CV list carries it too; only
    // snapshots also get `when`.
    source.fileName = std::filesystem::path(path).filename().string();
    const std::optional<Snapshot> snapshot = SnapshotOfFile(path);
    // A file that SnapshotOfFile does not recognise counts as a CV list, with `when` left empty.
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
        case SnapshotKind::Window:
            source.kind = SheetSource::Kind::SnapshotWindow;
            break;
    }
    // "2026-12-16_09-10-58.123" as "16.12.2026 09:10:58".
    const std::string& s = snapshot->stamp;
    // Fixed offsets into the stamp: 8–9 day, 5–6 month, 0–3 year, 11–12 hour, 14–15 minute, 17–18
    // second; the milliseconds after the dot are dropped.
    source.when = s.substr(8, 2) + "." + s.substr(5, 2) + "." + s.substr(0, 4) + " " +
                  s.substr(11, 2) + ":" + s.substr(14, 2) + ":" + s.substr(17, 2);
    return source;
}

std::string GermanDateTime(std::chrono::system_clock::time_point when) {
    // Local time, e.g. "16.12.2026 09:10:58", matching the shape of the `when` built from a
    // snapshot stamp.
    return LocalText(when, "%d.%m.%Y %H:%M:%S");
}

std::string GermanDate(std::chrono::system_clock::time_point when) {
    return LocalText(when, "%d.%m.%Y");
}
