// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "PC-Dateien" that save and load the CV image as a CV list file.
#include <optional>
#include <string>
#include <vector>

#include "core/failure.h"
#include "files/cv_list_file.h"

struct EditorState;
struct HandlerContext;

// Titles and names the file dialogs are given.
inline constexpr const char* kSaveCvListTitle = "CV-Liste in Datei speichern";
inline constexpr const char* kLoadCvListTitle = "CV-Liste vom PC laden...";
inline constexpr const char* kCvListFilter = "*.txt";

// The folder the open dialog starts in: where the last list was loaded or saved
// (StartFolder), else the program's working folder, where the save dialogs open too.
std::string CvListOpenFolder();

// Handler of "CV-Liste speichern".
void SaveCvList(HandlerContext& window);
// Handler of "CV-Liste laden".
void LoadCvList(HandlerContext& window);
// The file at `path` into the window as "CV-Liste laden" loads the file its dialog gave,
// warnings included; for a file dropped on the window or named when it starts. The
// failure, when the file cannot be read, is what the status line does not say.
Status LoadCvListFrom(HandlerContext& window, const std::string& path);
// What the CV list at `path` says, for a tool that takes another loco's settings from it;
// nothing, after a message box under `title` saying why, when it cannot be read.
std::optional<CvListContent> CvListOrSay(HandlerContext& window, const std::string& title,
                                         const std::string& path);
// A CV list's lines into the window, as "CV-Liste laden" shows them: the file list, the
// image (CVs the lines do not name keep their values), the editors and the pictures.
void ShowCvList(EditorState& editor, const std::vector<std::string>& lines,
                const std::string& toolTip);
