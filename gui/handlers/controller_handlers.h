// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler": the probe, the read and the write of all CVs,
// and the report list's save and clear. A transfer runs on the runner's worker; its events
// become the report list's lines and the progress bar's position as they arrive, and its
// end the summary and a message box.
#include <string>

#include "core/cv_image.h"

struct HandlerContext;

// The window takes what the controller was seen to hold: edits nothing keeps go to the
// history first, every view is rebuilt, and the status line says where the CVs came from.
void ShowControllerImage(HandlerContext& window, const CvImage& image, const std::string& status);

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
