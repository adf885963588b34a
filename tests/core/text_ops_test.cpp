// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text_ops.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Each case runs ParseNumber and expects a 64-bit result. Leading blanks and tabs are skipped, and
// one sign is allowed. '$' selects hex and '%' binary. Reading stops at the first character
// outside the base, so "%102" reads only "10" and gives 2. Text with no digit after the prefix
// gives 0, as in "- 5", "+-5", "$" and "$G".
TEST(ParseNumber, Table) {
    struct Case {
        std::string text;
        std::int64_t expected;
    };
    // 18446744073709551616 is 2^64 and comes out as 0, and sixteen hex F digits give -1, so digits
    // accumulate modulo 2^64 and the result is read as signed.
    const Case cases[] = {
        {"  12 ", 12},
        {"12abc", 12},
        {"+7", 7},
        {"-5", -5},
        {"- 5", 0},
        {"$1F", 31},
        {"$1f", 31},
        {"-$10", -16},
        {"%101", 5},
        {"%102", 2},
        {"abc", 0},
        {"", 0},
        {"005", 5},
        {"5\r\n", 5},
        {"\t 42", 42},
        {"+-5", 0},
        {"--5", 0},
        {"$", 0},
        {"%", 0},
        {"$G", 0},
        {"  5D", 5},
        {"$7F", 127},
        {"-0", 0},
        // wraps like a signed 64-bit integer
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MIN},
        {"18446744073709551616", 0},
        {"-9223372036854775808", INT64_MIN},
        {"$FFFFFFFFFFFFFFFF", -1},
    };
    // The input is quoted in the failure message so blanks, tabs and line ends in a case stay
    // visible.
    for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
}

// INT64_MIN has no positive int64 counterpart, so this checks that the most negative value is
// still printed with all its digits.
TEST(NumberText, Table) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(-1), "-1");
    EXPECT_EQ(NumberText(17), "17");
    EXPECT_EQ(NumberText(INT32_MIN), "-2147483648");
    EXPECT_EQ(NumberText(INT64_MIN), "-9223372036854775808");
}

// Positions are 1-based. The result is the first match starting at or after start, or 0 when there
// is none. In "CV:CV:" from 2 the match at 1 is passed over and the one at 4 is found.
TEST(FindText, Table) {
    struct Case {
        std::string text, pattern;
        int start, expected;
    };
    const Case cases[] = {
        {"CV:005 Dez:017", "Dez:", 1, 8},
        {"Dez:017 CV:005", "Dez:", 2, 0},  // only before the start
        {"Dez:017", "Dez:", 0, 1},         // start below 1 counts as 1
        {"Dez:017", "Dez:", -3, 1},
        {"abc", "", 1, 0},
        {"", "a", 1, 0},
        {"abc", "c", 3, 3},
        {"abc", "c", 4, 0},      // start beyond the last character
        {"abc", "bcd", 1, 0},    // must lie wholly inside
        {"dez:", "Dez:", 1, 0},  // case-sensitive
        {"CV:CV:", "CV:", 2, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindText(c.text, c.pattern, c.start), c.expected) << c.text << " / " << c.pattern;
}

// Start is 1-based. Below 1 it counts as 1, so ("abcd", -5, 2) gives "ab". A start past the end,
// or a count of zero or less, gives an empty string. A count past the end stops at the end.
TEST(CutText, Table) {
    struct Case {
        std::string text;
        int start, count;
        std::string expected;
    };
    const Case cases[] = {
        {"abcd", 3, 3, "cd"},  {"", 3, 3, ""},      {"abcd", 0, 2, "ab"},
        {"abcd", -5, 2, "ab"}, {"abcd", 5, 1, ""},  {"abcd", 2, 0, ""},
        {"abcd", 2, -1, ""},   {"abcd", 4, 1, "d"}, {"abcd", 1, 99, "abcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutText(c.text, c.start, c.count), c.expected)
            << c.text << ' ' << c.start << ' ' << c.count;
}

TEST(LastChars, Table) {
    // 5 + 1000 prints as "1005", and its last three characters give the zero-padded "005".
    EXPECT_EQ(LastChars(NumberText(5 + 1000), 3), "005");
    EXPECT_EQ(LastChars("ab", 3), "ab");
    EXPECT_EQ(LastChars("abc", 0), "");
    EXPECT_EQ(LastChars("abc", -2), "");
    EXPECT_EQ(LastChars("abcdef", 2), "ef");
}

// Values 0..255 always come out as exactly three digits, with zeros on the left.
TEST(ThreeDigits, Table) {
    EXPECT_EQ(ThreeDigits(0), "000");
    EXPECT_EQ(ThreeDigits(5), "005");
    EXPECT_EQ(ThreeDigits(42), "042");
    EXPECT_EQ(ThreeDigits(127), "127");
    EXPECT_EQ(ThreeDigits(255), "255");
}

// The input is sorted and duplicates are dropped. Consecutive numbers then become "a-b" runs, and
// runs and single numbers are joined by ", ".
TEST(RangesText, Table) {
    EXPECT_EQ(RangesText({}), "");
    EXPECT_EQ(RangesText({5}), "5");
    EXPECT_EQ(RangesText({3, 4}), "3-4");
    EXPECT_EQ(RangesText({0, 1, 2, 7, 9, 10, 64, 65, 127}), "0-2, 7, 9-10, 64-65, 127");
    // In the order of handling, with a CV twice (a retry): still ascending runs.
    EXPECT_EQ(RangesText({40, 7, 41, 42, 7, 127}), "7, 40-42, 127");
}

// Only comma-separated CVs and ascending ranges within 0..127 are accepted; the result is sorted
// and unique. An empty item, a trailing comma, a value above 127, a reversed or open range, a
// sign, a 0x prefix or a leading zero gives nullopt.
TEST(ParseCvSet, Table) {
    using Cvs = std::optional<std::vector<int>>;
    // CVs 1 and 2 plus the 51 CVs 64..114, 53 in all, ascending.
    const std::vector<int> curve = [] {
        std::vector<int> cvs = {1, 2};
        for (int cv = 64; cv <= 114; ++cv) cvs.push_back(cv);
        return cvs;
    }();
    const std::vector<std::pair<std::string, Cvs>> cases = {
        {"1,2,64-114", curve},
        {"64-114, 2 ,1,70", curve},  // any order, repeats once, blanks around
        {"5", std::vector<int>{5}},
        {"0-127",
         [] {
             // Every CV from 0 to 127, the expected result for "0-127".
             std::vector<int> all(128);
             for (int i = 0; i < 128; ++i) all[static_cast<std::size_t>(i)] = i;
             return all;
         }()},
        {"127-127", std::vector<int>{127}},
        {"", std::nullopt},
        {"1,,2", std::nullopt},
        {"1,", std::nullopt},
        {"128", std::nullopt},
        {"10-5", std::nullopt},
        {"-5", std::nullopt},
        {"5-", std::nullopt},
        {"1-2-3", std::nullopt},
        {"0x10", std::nullopt},
        {"0005", std::nullopt},
        {"+5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseCvSet(text), expected) << text;
}

}  // namespace
