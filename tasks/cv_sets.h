// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of CVs as a list of their numbers and as one bit per CV, from one to the other.
#include <bitset>
#include <vector>

#include "core/cv_image.h"

// The numbers 0..127 among `cvs`; others name nothing the controller keeps.
inline std::bitset<CvCount> SetOf(const std::vector<int>& cvs) {
    std::bitset<CvCount> set;
    for (const int cv : cvs)
        if (CvImage::InRange(cv)) set.set(static_cast<std::size_t>(cv));
    return set;
}

// Ascending.
inline std::vector<int> CvsOf(const std::bitset<CvCount>& set) {
    std::vector<int> cvs;
    for (int cv = 0; cv < CvCount; ++cv)
        if (set.test(static_cast<std::size_t>(cv))) cvs.push_back(cv);
    return cvs;
}
