// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler": the probe, the read and the write of all CVs
// over the protocol, and the report list's save and clear. They adapt the protocol's
// events to ReportList and ProgressBar and its result to the summary and a message box.
struct App;
struct TransferResult;

// "Schnittstelle testen": the probe alone, appended to the report list.
void TestPortClicked(App& app);
// "Lokfahrtregler auslesen".
void ReadClicked(App& app);
// "Lokfahrtregler beschreiben".
void WriteClicked(App& app);
// The common end of a read and a write: redraws, resets the progress bar, puts the
// summary on top of the report list and shows the failures in a message box.
void FinishAccess(App& app, const TransferResult& result);
// "Reportliste speichern".
void SaveReportClicked(App& app);
// "Reportliste löschen".
void ClearReportClicked(App& app);
