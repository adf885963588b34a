// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler": the probe, the read and the write of all CVs,
// and the report list's save and clear. A transfer runs on the runner's worker; its events
// become the report list's lines and the progress bar's position as they arrive, and its
// end the summary and a message box.
struct WindowContext;

// "Schnittstelle testen": the probe alone, appended to the report list.
void TestPortClicked(WindowContext& window);
// "Lokfahrtregler auslesen".
void ReadClicked(WindowContext& window);
// "Lokfahrtregler beschreiben".
void WriteClicked(WindowContext& window);
// "Reportliste speichern".
void SaveReportClicked(WindowContext& window);
// "Reportliste löschen".
void ClearReportClicked(WindowContext& window);
// "Schnell": read and write at the fast pace; the choice is kept for the next start.
void FastBoxClicked(WindowContext& window);
