// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of settings on a data sheet: one row for each setting in the table of
// meanings, its CVs, their values and what they mean in the units the window shows.
#include <string>
#include <vector>

#include "core/cv_image.h"

struct SettingRow {
    std::string name;     // UTF-8, as the table of meanings names it
    std::string cvs;      // "3", "1, 2", "64 bis 114"
    std::string values;   // the CV bytes: "20", "7, 4", "0 bis 255"
    std::string meaning;  // "47", "3,6 kHz", "W links, W rechts", "500 ms"
};

// What stands for the value of a CV that is not known (neither read nor loaded): UTF-8 "–".
inline constexpr const char* kUnknownValue = "\u2013";

// In the order of the CVs. The digits of the loco number make one row, so do the curve's
// steps and each run of copies; CVs the controller does not look at make none.
// A CV the image does not know has "–" for its value and "unbekannt" for its meaning.
std::vector<SettingRow> SettingRows(const CvImage& image);

// A number with a German decimal comma: 28.8 -> "28,8", 0.112 -> "0,112".
std::string DecimalText(double value);
