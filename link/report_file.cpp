#include "link/report_file.h"

#include "core/app_context.h"
#include "core/encoding.h"
#include "core/file_output.h"

std::string ReportFileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\r';
    }
    return bytes;
}

void SaveReportClicked(App& app) {
    const std::string path = app.dialogs.SaveFileName("RS232-Report-Liste in Datei speichern", "",
                                                      "Report_.txt", "*.txt");
    if (path.empty()) return;
    std::vector<std::string> lines;
    const int count = app.controls.CountItems(Id::ReportList);
    for (int i = 0; i < count; ++i) lines.push_back(app.controls.ItemText(Id::ReportList, i));
    // Written whole or not at all, so a failed save never costs the user an older report;
    // and a report that did not reach the disk must not look as if it had.
    std::string error;
    if (!WriteFileAtomically(path, ReportFileBytes(lines), error)) {
        app.dialogs.MessageBox("Reportliste speichern",
                               "Die Reportliste konnte nicht in die Datei \"" + PathText(path) +
                                   "\" geschrieben werden:\n" + error);
    }
}

void ClearReportClicked(App& app) { app.controls.ClearItems(Id::ReportList); }
