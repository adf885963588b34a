// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/cv_list_file.h"

#include "core/encoding.h"
#include "core/file_input.h"
#include "core/file_output.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"

Result<std::vector<std::string>> LoadCvListFile(const std::string& utf8Path) {
    const Result<std::string> bytes = ReadWholeFile(utf8Path);
    if (!bytes) return bytes.Why();
    // The file is Windows-1252 on disk; its lines are text from here on. Every byte has a
    // character of its own, and line ends, digits and blanks stay the bytes they were, so
    // the lines split and parse as the bytes would.
    return SplitCvListLines(Windows1252ToUtf8(WithoutByteOrderMark(bytes.Value())));
}

std::bitset<CvCount> ApplyCvListLines(CvImage& image, const std::vector<std::string>& lines) {
    std::bitset<CvCount> named;
    for (const std::string& line : lines)
        if (const auto cv = ApplyCvListLine(image, line)) named.set(static_cast<std::size_t>(*cv));
    return named;
}

CvListContent ContentOfCvList(const std::vector<std::string>& lines) {
    CvListContent content;
    content.named = ApplyCvListLines(content.image, lines);
    return content;
}

Status SaveCvListFile(const std::string& utf8Path, const CvImage& image) {
    return WriteFileAtomically(utf8Path, CvListFileBytes(image));
}

std::string CvListFileName(int locoNumber) { return "CV-Liste_" + NumberText(locoNumber) + ".txt"; }
