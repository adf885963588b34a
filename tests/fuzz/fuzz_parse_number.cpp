// SPDX-License-Identifier: GPL-3.0-or-later
// ParseNumber on arbitrary bytes: it must never fail, and wherever the digits fit into
// 64 bits it must agree with the standard library's reading of the same digits.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "core/text_ops.h"
#include "tests/fuzz/fuzz_check.h"

namespace {
// Blanks and tabs, one sign, one base marker, then the longest run of digits of that
// base; std::from_chars reads that run on its own. Returns false where the run does not
// fit into 64 bits, since only the wrapped value is defined there.
bool ReferenceNumber(const std::string& text, std::int64_t& number) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
    (void)end;
    if (error == std::errc::result_out_of_range) return false;
    if (error != std::errc()) magnitude = 0;  // no digit at all
    number = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int64_t number = ParseNumber(text);

    std::int64_t expected = 0;
    if (ReferenceNumber(text, expected)) FUZZ_CHECK(number == expected);

    // Leading blanks and tabs are skipped however many there are.
    FUZZ_CHECK(ParseNumber(" \t " + text) == number);
    // Every number the program writes reads back as itself, the most negative included.
    FUZZ_CHECK(ParseNumber(NumberText(number)) == number);
    return 0;
}
