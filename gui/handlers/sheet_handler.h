// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The button "Datenblatt speichern" on the page "PC-Dateien": the data sheet of the
// window's CV image as a PDF, the same sheet ravelta-cli sheet makes of a list.
struct HandlerContext;

// Titles and names the save dialog is given.
inline constexpr const char* kSaveSheetTitle = "Datenblatt speichern";
inline constexpr const char* kSheetFilter = "*.pdf";

// Handler of "Datenblatt speichern".
void SaveDataSheetClicked(HandlerContext& window);
