#pragma once
// Saving the report list as a report file, and clearing the list.
#include <string>
#include <vector>

struct App;

// The report file's bytes: every line as it stands, each ended by one carriage return;
// nothing else (no line feed, header or byte-order mark). No lines give no bytes.
std::string ReportFileBytes(const std::vector<std::string>& lines);

// Handler of "Reportliste speichern".
void SaveReportClicked(App& app);
// Handler of "Reportliste löschen".
void ClearReportClicked(App& app);
