// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ravelta-cli says about CV images: the differences between two of them and a CV
// list in words, each as text lines (UTF-8) or as JSON. Pure: no files, no terminal.
#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "tasks/differences.h"

// "CV 17 (Loknummer, Einer): Datei 5, Lokfahrtregler 7"; the labels name the two sides.
std::string DifferenceLine(const CvDifference& d, const std::string& firstLabel,
                           const std::string& secondLabel);

// {"differences": [{"cv": 17, "meaning": "...", KEY1: 5, KEY2: 7}], "failed": [20]} with
// null for a side without a value.
std::string DifferencesJson(const std::vector<CvDifference>& differences,
                            const std::string& firstKey, const std::string& secondKey,
                            const std::vector<int>& failed);

// A CV list in words, and the same as JSON with "cvs", "loco_number", "inertia", "pwm",
// "start_light_mode", "light_modes", "function_times_ms" and "curve".
std::vector<std::string> ShowLines(const CvImage& image);
std::string ShowJson(const CvImage& image, const std::bitset<CvCount>& named);
