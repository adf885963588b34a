// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/cv_list_format.h"

#include "core/text_ops.h"

std::string FormatCvListLine(int index, int value) {
    return " " + NumberText(index) + " , " + NumberText(value) + " ";
}

CvListEntry ParseCvListLine(const std::string& line) {
    const auto comma = line.find(',');
    // Without a comma the whole line is the value and the index text is empty (CV 0).
    const std::string indexText =
        comma == std::string::npos ? std::string() : line.substr(0, comma);
    const std::string valueText = comma == std::string::npos ? line : line.substr(comma + 1);
    // Low 8 bits, two's complement for negative numbers: -1 reads as 255.
    return {static_cast<int>(ParseNumber(indexText) & 0xFF),
            static_cast<int>(ParseNumber(valueText) & 0xFF)};
}

std::vector<std::string> SplitCvListLines(const std::string& bytes) {
    std::vector<std::string> lines;
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
    // Reading goes on while at least one byte remains, so a trailing line end adds no
    // empty line but every further line end does.
    while (pos < size) {
        std::size_t end = pos;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\0') ++end;
        lines.emplace_back(bytes, pos, end - pos);
        if (end == size) break;
        // CR LF is one line end; a NUL or a lone CR or LF is one line end of its own.
        pos = (bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n') ? end + 2 : end + 1;
    }
    return lines;
}

std::optional<int> ApplyCvListLine(CvImage& image, const std::string& line) {
    const CvListEntry entry = ParseCvListLine(line);
    // Indices 128..255 name no CV of the controller; such a line changes nothing and is
    // not reported, so a hand-edited file with extra lines still loads.
    if (!CvImage::InRange(entry.index)) return std::nullopt;
    image.Store(entry.index, entry.value);
    return entry.index;
}

std::string CvListFileBytes(const CvImage& image) {
    std::string bytes;
    bytes.reserve(CvCount * 12);
    for (int i = 0; i < CvCount; ++i) {
        bytes += FormatCvListLine(i, image.Read(i));
        bytes += "\r\n";
    }
    return bytes;
}
