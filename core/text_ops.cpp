// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_ops.h"

#include <algorithm>

#include "core/controller_geometry.h"

// The result is decimal with a leading '-' for negatives and no padding or grouping.
std::string NumberText(std::int64_t n) { return std::to_string(n); }

// Letters count only in base 16. The final check rejects digits too large for the base, so '2' in
// base 2 gives 2 < 2 false and thus -1.
int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    return d < base ? d : -1;
}

// The order is leading blanks or tabs, an optional sign, an optional '$' (hex) or '%' (binary)
// prefix, then digits up to the first non-digit. Trailing text is ignored, and no digits at all
// gives 0. For example, " -$1F zz" reads 1F as 31 and returns -31, and "%101x" gives 5.
std::int64_t ParseNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    } else if (i < text.size() && text[i] == '+') {
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // Unsigned arithmetic gives the two's-complement wrap-around without undefined behaviour.
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) break;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    // Negating in unsigned arithmetic wraps modulo 2^64, so 0 - 31 becomes 2^64 - 31, which
    // converts back to -31.
    if (negative) value = 0 - value;
    return static_cast<std::int64_t>(value);
}

// The result is a 1-based position, with 0 meaning not found. An empty text or pattern and a start
// past the end also give 0, and a start below 1 searches from the first character. For example,
// FindText("abcabc", "c", 4) searches from index 3, finds index 5, and returns 6.
int FindText(const std::string& text, const std::string& pattern, int start) {
    if (text.empty() || pattern.empty()) return 0;
    if (start < 1) start = 1;
    if (static_cast<std::size_t>(start) > text.size()) return 0;
    const auto found = text.find(pattern, static_cast<std::size_t>(start - 1));
    return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
}

// substr shortens a count that runs past the end, so CutText("Hallo", 4, 9) gives "lo". A start
// past the end gives "" instead of throwing.
std::string CutText(const std::string& text, int start, int count) {
    if (count <= 0) return {};
    if (start < 1) start = 1;
    if (static_cast<std::size_t>(start) > text.size()) return {};
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

// The whole text is returned when it has no more than count characters.
std::string LastChars(const std::string& text, int count) {
    if (count <= 0) return {};
    const auto n = static_cast<std::size_t>(count);
    return text.size() <= n ? text : text.substr(text.size() - n);
}

// Adding 1000 supplies the leading zeros: 5 becomes "1005", and its last three characters are
// "005". A number outside 0..999 keeps only three digits, so 1234 gives "234".
std::string ThreeDigits(int n) {
    return LastChars(NumberText(static_cast<std::int64_t>(n) + 1000), 3);
}

// Sorting and removing duplicates come first, so each run is consecutive and named once. From
// index i, last advances while the next number is one more. For {0,1,2,7,9,10}, this emits "0-2",
// then "7", then "9-10". A run of two is still written as a range. An empty list gives "".
std::string RangesText(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t last = i;
        while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
        text += (text.empty() ? "" : ", ") + NumberText(numbers[i]);
        if (last > i) text += "-" + NumberText(numbers[last]);
        i = last + 1;
    }
    return text;
}

namespace {

// Three digits at most, blanks around them allowed: "064" and " 7" are CV numbers.
std::optional<int> CvNumberText(const std::string& text) {
    // Only spaces are trimmed, not tabs. Blanks inside the digits fail the digit check, and "0064"
    // fails the length check even though its value is 64.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    if (digits.size() > 3) return std::nullopt;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > LastCv) return std::nullopt;
    return n;
}

}  // namespace

// Each CV named marks a flag, so overlaps and repeats collapse. Reading the flags in order yields
// an ascending list. For example, "5, 1-3,2" gives {1, 2, 3, 5}.
std::optional<std::vector<int>> ParseCvSet(const std::string& text) {
    std::vector<bool> named(CvCount, false);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Only the first dash splits an item, so in "1-2-3" the part "2-3" fails as a number. An
        // empty item, as in "1,,2" or a trailing comma, fails because CvNumberText rejects empty
        // text.
        const std::size_t dash = item.find('-');
        const std::optional<int> first = CvNumberText(item.substr(0, dash));
        const std::optional<int> last =
            dash == std::string::npos ? first : CvNumberText(item.substr(dash + 1));
        if (!first || !last || *last < *first) return std::nullopt;
        for (int cv = *first; cv <= *last; ++cv) named[static_cast<std::size_t>(cv)] = true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<int> cvs;
    for (int cv = 0; cv < CvCount; ++cv)
        if (named[static_cast<std::size_t>(cv)]) cvs.push_back(cv);
    return cvs;
}
