// SPDX-License-Identifier: GPL-3.0-or-later
// The CV list reader on arbitrary bytes, with a round trip through the writer: what was
// loaded must save, load and save again to the same bytes and the same image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "files/cv_list_format.h"
#include "tests/fuzz/fuzz_check.h"

namespace {
CvImage Load(const std::string& bytes) {
    CvImage image;
    for (const std::string& line : SplitCvListLines(bytes)) {
        // Line ends never stay inside a line, or the list view would show broken items.
        FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        const CvListEntry entry = ParseCvListLine(line);
        FUZZ_CHECK(entry.index >= 0 && entry.index <= 255);
        FUZZ_CHECK(entry.value >= 0 && entry.value <= 255);
        const bool stored = ApplyCvListLine(image, line).has_value();
        FUZZ_CHECK(stored == (entry.index < CvCount));
        if (stored) FUZZ_CHECK(image.Read(entry.index) == entry.value);
    }
    return image;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CvImage first = Load(bytes);
    const std::string firstSave = CvListFileBytes(first);
    FUZZ_CHECK(SplitCvListLines(firstSave).size() == static_cast<std::size_t>(CvCount));

    // The check of a list says what the reader took, once per line, in file order; and
    // a list in the strict layout gives it nothing to say.
    const std::vector<std::string> lines = SplitCvListLines(WithoutByteOrderMark(bytes));
    int previous = 0;
    for (const CvListLineFinding& f : CheckCvListLines(lines)) {
        FUZZ_CHECK(f.line > previous && f.line <= static_cast<int>(lines.size()));
        FUZZ_CHECK(f.issues != 0);
        const CvListEntry entry = ParseCvListLine(lines[static_cast<std::size_t>(f.line - 1)]);
        FUZZ_CHECK(f.taken.index == entry.index && f.taken.value == entry.value);
        FUZZ_CHECK(((f.issues & kNoSuchCv) != 0) == (entry.index >= CvCount));
        previous = f.line;
    }
    FUZZ_CHECK(CheckCvListLines(SplitCvListLines(firstSave)).empty());

    const CvImage second = Load(firstSave);
    const std::string secondSave = CvListFileBytes(second);
    FUZZ_CHECK(secondSave == firstSave);
    for (int i = 0; i < CvCount; ++i) FUZZ_CHECK(second.Read(i) == first.Read(i));
    return 0;
}
