// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ravelta-cli says about CV images: the differences between two of them and a CV
// list in words, each as text lines (UTF-8) or as JSON. Pure: no files, no terminal.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "tasks/difference_words.h"
#include "tasks/differences.h"

// The differences as the command prints them: in words, one line per setting and the
// curve in one (tasks/difference_words.h), or with `cvsEach` one line per CV.
std::vector<std::string> DifferenceReportLines(const std::vector<CvDifference>& differences,
                                               const DifferenceSides& sides, bool cvsEach);

// {"differences": [{"cv": 17, "meaning": "...", "section": "Loknummer", KEY1: 5, KEY2: 7}],
//  "grouped": [{"section": "Loknummer", "text": "...", "cvs": [17]}], "failed": [20]} with
// null for a side without a value and for a CV in no section.
std::string DifferencesJson(const std::vector<CvDifference>& differences,
                            const std::string& firstKey, const std::string& secondKey,
                            const std::vector<int>& failed, const DifferenceSides& sides);

// A CV list in words, and the same as JSON with "cvs", "loco_number", "inertia", "pwm",
// "start_light_mode", "light_modes", "function_times_ms" and "curve".
std::vector<std::string> ShowLines(const CvImage& image);
std::string ShowJson(const CvImage& image, const std::bitset<CvCount>& named);
