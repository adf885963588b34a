// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler": the probe, the read and the write of all CVs,
// and the report list's save and clear. A transfer runs on the runner's worker; its events
// become the report list's lines and the progress bar's position as they arrive, and its
// end the summary and a message box.
struct HandlerContext;

// "Schnittstelle testen": the probe alone, appended to the report list.
void TestPortClicked(HandlerContext& window);
// "Lokfahrtregler auslesen".
void ReadClicked(HandlerContext& window);
// "Lokfahrtregler beschreiben".
void WriteClicked(HandlerContext& window);
// "Reportliste speichern".
void SaveReportClicked(HandlerContext& window);
// "Reportliste löschen".
void ClearReportClicked(HandlerContext& window);
// "Schnell": read and write at the fast pace; the choice is kept for the next start.
void FastBoxClicked(HandlerContext& window);
