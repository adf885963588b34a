#pragma once
// Saving and loading the CV image as a CV list file on the PC. The handlers themselves
// (SaveCvList, LoadCvList) are declared in app/handlers.h.
#include <string>

// Titles and names the file dialogs are given.
inline constexpr const char* kSaveCvListTitle = "CV-Liste in Datei speichern";
inline constexpr const char* kLoadCvListTitle = "CV-Liste vom PC laden...";
inline constexpr const char* kCvListFilter = "*.txt";

// The folder the open dialog starts in, every time: the user's home folder.
std::string CvListOpenFolder();

// 'CV-Liste_12.txt' for loco number 12, from the raw CV bytes (up to 2805).
std::string CvListFileName(int locoNumber);
