// SPDX-License-Identifier: GPL-3.0-or-later
// ParseNumber on arbitrary bytes, judged without a second copy of its reading:
// - numbers with a known value: the first bytes choose a 64-bit value, a base, a sign,
//   blanks and leading zeros; the value is written with std::to_chars and the rest of the
//   input follows behind a character that ends it; ParseNumber must give back the chosen
//   value, and 0 where a blank follows the sign or the base marker or the sign follows the
//   marker.
// - the whole input as it comes: what follows the number cannot change it, blanks in front
//   do not matter, each digit appended either ends the number or moves it by one place, and
//   NumberText reads back as itself.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/text_ops.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The digits of a value in a base, lower or upper case, by the standard library.
std::string Digits(std::uint64_t value, int base, bool upper) {
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, base);
    FUZZ_CHECK(error == std::errc());
    std::string digits(buffer.data(), end);
    if (upper)
        for (char& c : digits)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return digits;
}

// The text of a number as a user or another program may write it, and its value.
struct Written {
    std::string text;
    std::int64_t value;
    std::string broken;     // a blank after the sign or the base marker: no number, so 0
    std::string misplaced;  // the sign behind the base marker: no number either
};

// Bytes 0..7: the magnitude; byte 8: base, sign, blanks, zeros, case; byte 9: for the hex
// and binary forms, how many digits stand above the 64 bits (they must drop out, as the
// value wraps around), where a blank breaks the number, and what ends it. The rest of the
// input follows.
Written NumberFrom(const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[10] = {};
    std::memcpy(head, data, size < sizeof head ? size : sizeof head);
    std::uint64_t magnitude = 0;
    for (int i = 0; i < 8; ++i) magnitude = magnitude << 8 | head[i];
    const int choice = head[8];
    static constexpr int kBases[] = {10, 16, 2};
    static constexpr const char* kSigns[] = {"", "+", "-"};
    static constexpr const char* kBlanks[] = {"", " ", "\t", " \t  "};
    const int base = kBases[choice % 3];
    const char* const sign = kSigns[choice / 3 % 3];
    const char* const blanks = kBlanks[choice / 9 % 4];
    const int zeros = choice / 36 % 3;
    const bool upper = choice / 108 != 0;

    std::string digits = Digits(magnitude, base, upper);
    if (base != 10 && head[9] % 4 != 0) {
        // Full width, with more digits above: only the lowest 64 bits count.
        const std::size_t width = base == 16 ? 16 : 64;
        digits = std::string(width - digits.size(), '0') + digits;
        digits = std::string(head[9] % 4, base == 16 ? (upper ? 'F' : 'f') : '1') + digits;
    }
    const std::string marker = base == 16 ? "$" : base == 2 ? "%" : "";
    const std::string rest(reinterpret_cast<const char*>(data) + (size < 10 ? size : 10),
                           size < 10 ? 0 : size - 10);
    static constexpr const char* kEnds[] = {",", " ", "\t", "x"};
    const std::string number = std::string(zeros, '0') + digits + kEnds[head[9] / 8 % 4] + rest;
    Written n;
    n.text = blanks + (sign + marker) + number;
    n.value = static_cast<std::int64_t>(sign[0] == '-' ? 0 - magnitude : magnitude);
    const bool afterSign = sign[0] != '\0' && (marker.empty() || head[9] / 4 % 2 == 0);
    if (afterSign)
        n.broken = blanks + (sign + std::string(" ") + marker) + number;
    else if (!marker.empty())
        n.broken = blanks + (sign + marker + " ") + number;
    // The sign stands before the base marker, never behind it.
    if (!marker.empty()) n.misplaced = blanks + marker + (sign[0] != '\0' ? sign : "-") + number;
    return n;
}

// Appending one digit to a text ends the number before it or moves the number one place:
// the value becomes value * base + digit (or - digit behind a minus), in 64-bit arithmetic.
bool OneMorePlace(std::int64_t before, std::int64_t after, int digit) {
    if (after == before) return true;
    const auto b = static_cast<std::uint64_t>(before);
    const auto d = static_cast<std::uint64_t>(digit);
    for (std::uint64_t base : {2u, 10u, 16u})
        if (static_cast<std::uint64_t>(after) == b * base + d ||
            static_cast<std::uint64_t>(after) == b * base - d)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Written written = NumberFrom(data, size);
    FUZZ_CHECK(ParseNumber(written.text) == written.value);
    if (!written.broken.empty()) FUZZ_CHECK(ParseNumber(written.broken) == 0);
    if (!written.misplaced.empty()) FUZZ_CHECK(ParseNumber(written.misplaced) == 0);

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::int64_t number = ParseNumber(text);
    // Nothing that is no digit of any base can continue a number.
    for (const char* after : {",", " ", "\r\n", "x", "-", "$"})
        FUZZ_CHECK(ParseNumber(text + after) == number);
    FUZZ_CHECK(ParseNumber(text + '\0' + "9") == number);
    FUZZ_CHECK(ParseNumber(" \t " + text) == number);
    for (int digit : {0, 1, 7, 9})
        FUZZ_CHECK(OneMorePlace(number, ParseNumber(text + char('0' + digit)), digit));
    // Every number the program writes reads back as itself, the most negative included.
    FUZZ_CHECK(ParseNumber(NumberText(number)) == number);
    FUZZ_CHECK(ParseNumber(NumberText(written.value)) == written.value);
    return 0;
}
