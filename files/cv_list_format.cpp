// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/cv_list_format.h"

#include <algorithm>
#include <array>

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
    return CvListFileBytes(image, std::bitset<CvCount>().set());
}

std::string CvListFileBytes(const CvImage& image, const std::bitset<CvCount>& named) {
    std::string bytes;
    bytes.reserve(named.count() * 12);
    for (int i = 0; i < CvCount; ++i) {
        if (!named.test(static_cast<std::size_t>(i))) continue;
        bytes += FormatCvListLine(i, image.Read(i));
        bytes += "\r\n";
    }
    return bytes;
}

std::string WithoutByteOrderMark(const std::string& bytes) {
    static const std::string kMark = "\xEF\xBB\xBF";
    return bytes.starts_with(kMark) ? bytes.substr(kMark.size()) : bytes;
}

namespace {

// How one of the two texts of a line reads, on the same grammar as ParseNumber: blanks
// and tabs, a sign, "$" or "%", digits; the first other character ends the number.
struct NumberScan {
    bool digits = false;     // at least one digit: there was a number
    bool trailing = false;   // more than blanks and tabs after the number
    bool outOfByte = false;  // the number as written lies outside 0..255
};

NumberScan ScanNumber(const std::string& text) {
    NumberScan scan;
    std::size_t i = 0;
    const auto blank = [&](std::size_t at) { return text[at] == ' ' || text[at] == '\t'; };
    while (i < text.size() && blank(i)) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == '%')) base = text[i++] == '$' ? 16 : 2;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) break;
        scan.digits = true;
        // Capped: only "above 255" matters, and the cap keeps long digit runs from wrapping.
        magnitude = std::min<std::uint64_t>(
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d), 1u << 20);
    }
    while (i < text.size() && blank(i)) ++i;
    scan.trailing = scan.digits && i < text.size();
    scan.outOfByte = magnitude > 255 || (negative && magnitude > 0);
    return scan;
}

}  // namespace

std::vector<CvListLineFinding> CheckCvListLines(const std::vector<std::string>& lines) {
    std::vector<CvListLineFinding> all(lines.size());
    std::array<int, CvCount> lastLineOf{};  // 1-based; 0: no line names the CV
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        CvListLineFinding& f = all[n];
        f.line = static_cast<int>(n) + 1;
        f.taken = ParseCvListLine(line);
        const auto comma = line.find(',');
        const std::string valueText = comma == std::string::npos ? line : line.substr(comma + 1);
        f.writtenValue = ParseNumber(valueText);
        const NumberScan value = ScanNumber(valueText);
        if (!value.digits) f.issues |= kValueNotANumber;
        if (value.trailing) f.issues |= kValueTrailingText;
        if (value.outOfByte) f.issues |= kValueWrapped;
        if (comma == std::string::npos) {
            f.issues |= kNoComma;
        } else {
            const std::string cvText = line.substr(0, comma);
            f.writtenCv = ParseNumber(cvText);
            const NumberScan cv = ScanNumber(cvText);
            if (!cv.digits) f.issues |= kCvNotANumber;
            if (cv.trailing) f.issues |= kCvTrailingText;
            if (cv.outOfByte) f.issues |= kCvWrapped;
        }
        if (CvImage::InRange(f.taken.index))
            lastLineOf[static_cast<std::size_t>(f.taken.index)] = f.line;
        else
            f.issues |= kNoSuchCv;
    }
    std::vector<CvListLineFinding> findings;
    for (CvListLineFinding& f : all) {
        if (CvImage::InRange(f.taken.index)) {
            const int last = lastLineOf[static_cast<std::size_t>(f.taken.index)];
            if (last != f.line) {
                f.issues |= kRepeated;
                f.repeatedIn = last;
            }
        }
        if (f.issues != 0) findings.push_back(f);
    }
    return findings;
}
