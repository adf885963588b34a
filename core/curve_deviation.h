// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far two motor curves part, step by step over CV 64..114, and its words: the chart's
// reference curve and the differences in words say it alike.
#include <string>

#include "core/cv_image.h"

struct CurveDeviation {
    int differing = 0;  // speed steps whose values differ
    int largest = 0;    // the largest difference of a step's values
    int step = 0;       // the lowest step where it is that large
};

CurveDeviation CompareCurves(const CvImage& a, const CvImage& b);

// "größte Abweichung 12 bei Fahrstufe 35"; "keine Abweichung" when no step differs.
std::string CurveDeviationWords(const CurveDeviation& deviation);
