// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where two CV images part: the typed differences that a compare, a write of the changes
// and ravelta-cli's diff all show, each front end in its own words.
#include <bitset>
#include <optional>
#include <vector>

#include "core/cv_image.h"

// One CV whose two sides differ; a side that does not name the CV has no value.
struct CvDifference {
    int cv = 0;
    std::optional<int> first;
    std::optional<int> second;
};

// The CVs named on either side whose values differ, or that only one side names.
std::vector<CvDifference> Differences(const CvImage& first, const std::bitset<CvCount>& firstNamed,
                                      const CvImage& second,
                                      const std::bitset<CvCount>& secondNamed);

// The CV numbers of the differences, ascending.
std::vector<int> DifferingCvs(const std::vector<CvDifference>& differences);
