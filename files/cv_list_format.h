// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CV list file: 128 lines ' i , v ' written strictly, any bytes read leniently.
// Pure: no files, no widgets.
#include <bitset>
#include <cstdint>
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

// The whole file as written: 128 lines for CV 0..127, each ended by CR LF. Digits, commas,
// blanks and line ends only: the same bytes in Windows-1252 as in UTF-8, so a list file
// and a history snapshot are written as they stand.
std::string CvListFileBytes(const CvImage& image);
// A list that names only some CVs: a line for each named CV, ascending, in the same
// layout. Loaded, it sets those CVs and leaves the others as they were.
std::string CvListFileBytes(const CvImage& image, const std::bitset<CvCount>& named);

// The bytes without a UTF-8 byte order mark at their start, which some Windows editors
// write and which would otherwise turn the first line into one for CV 0.
std::string WithoutByteOrderMark(const std::string& bytes);

// What the lenient reading did to a line beyond taking it as it stands. Reading never
// asks for this; ravelta-cli does, to warn before it trusts a list.
enum CvListLineIssue : unsigned {
    kNoComma = 1u << 0,          // the whole line was taken as the value of CV 0
    kCvNotANumber = 1u << 1,     // no number before the comma: read as CV 0
    kCvTrailingText = 1u << 2,   // text after the CV number was passed over
    kValueNotANumber = 1u << 3,  // no number for the value: read as 0
    kValueTrailingText = 1u << 4,
    kCvWrapped = 1u << 5,     // CV number outside 0..255, taken modulo 256
    kValueWrapped = 1u << 6,  // value outside 0..255, taken modulo 256
    kNoSuchCv = 1u << 7,      // CV 128..255 after the modulo: the line changes nothing
    kRepeated = 1u << 8,      // a later line names the same CV and wins over this one
};

struct CvListLineFinding {
    int line = 0;                // 1-based
    unsigned issues = 0;         // CvListLineIssue bits
    std::int64_t writtenCv = 0;  // the numbers as they stood, before the modulo
    std::int64_t writtenValue = 0;
    CvListEntry taken;   // what ParseCvListLine made of the line
    int repeatedIn = 0;  // for kRepeated: the later line that wins
};

// The lines that were changed or dropped, in file order, one finding per line. A list in
// the strict layout, with "$" and "%" numbers, other line ends or blanks and tabs around
// the numbers gives none.
std::vector<CvListLineFinding> CheckCvListLines(const std::vector<std::string>& lines);
