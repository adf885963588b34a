// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/differences.h"

std::vector<CvDifference> Differences(const CvImage& first, const std::bitset<CvCount>& firstNamed,
                                      const CvImage& second,
                                      const std::bitset<CvCount>& secondNamed) {
    std::vector<CvDifference> out;
    // Walking every CV upwards keeps the result sorted by CV. A CV named on one side only always
    // lands here, since the other side stays empty: CV 3 named first as 30 gives {3, 30, none}.
    for (int cv = 0; cv < CvCount; ++cv) {
        const auto i = static_cast<std::size_t>(cv);
        if (!firstNamed[i] && !secondNamed[i]) continue;
        CvDifference d{cv, {}, {}};
        if (firstNamed[i]) d.first = first.Read(cv);
        if (secondNamed[i]) d.second = second.Read(cv);
        if (d.first != d.second) out.push_back(d);
    }
    return out;
}

// Keeps the input order.
std::vector<int> DifferingCvs(const std::vector<CvDifference>& differences) {
    std::vector<int> cvs;
    for (const CvDifference& d : differences) cvs.push_back(d.cv);
    return cvs;
}
