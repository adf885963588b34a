// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CV list file: 128 lines ' i , v ' written strictly, any bytes read leniently.
// Pure: no files, no widgets.
#include <optional>
#include <string>
#include <vector>

#include "core/cv_image.h"

struct CvListEntry {
    int index = 0;  // 0..255; only 0..127 address the image
    int value = 0;  // 0..255
};

// One line without its line end: ' 5 , 17 '.
std::string FormatCvListLine(int index, int value);

// Never fails: text that is not a number reads as 0, both numbers are taken modulo 256.
CvListEntry ParseCvListLine(const std::string& line);

// Lines end at CR LF, LF, CR or NUL; the last line needs no end, and a final line end
// yields no extra empty line. Line ends are not part of the lines.
std::vector<std::string> SplitCvListLines(const std::string& bytes);

// Stores what one line names into the image. An index of 128..255 addresses no CV:
// the line is ignored (its caller still shows it). Gives the CV stored, or nothing.
std::optional<int> ApplyCvListLine(CvImage& image, const std::string& line);

// The whole file as written: 128 lines for CV 0..127, each ended by CR LF.
std::string CvListFileBytes(const CvImage& image);
