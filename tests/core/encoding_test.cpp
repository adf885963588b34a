// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// Every byte, 0x00 to 0xFF, comes back as it went: the report file must give the
// controller's reply bytes back whatever they are.
TEST(Windows1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string text = Windows1252ToUtf8(Byte(b));
        EXPECT_EQ(Utf8ToWindows1252(text), Byte(b)) << "byte " << b;
        EXPECT_EQ(Utf8Length(text), 1u) << "byte " << b;
        all += Byte(b);
    }
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    EXPECT_EQ(Utf8Length(Windows1252ToUtf8(all)), 256u);
}

TEST(Windows1252, BytesBecomeTheirCharacters) {
    const struct {
        int byte;
        const char* utf8;
    } cases[] = {
        {'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "€"},
        {0x84, "„"},
        {0x85, "…"},
        {0x93, "“"},
        {0x9F, "Ÿ"},
        {0xA0, "\u00A0"},
        {0xC4, "Ä"},
        {0xDF, "ß"},
        {0xE4, "ä"},
        {0xFF, "ÿ"},
        // The five bytes the code page leaves undefined stand for the C1 controls.
        {0x81, "\u0081"},
        {0x8D, "\u008D"},
        {0x8F, "\u008F"},
        {0x90, "\u0090"},
        {0x9D, "\u009D"},
    };
    for (const auto& c : cases) {
        const std::string utf8 = c.utf8;
        EXPECT_EQ(Windows1252ToUtf8(Byte(c.byte)), utf8) << "byte " << c.byte;
        EXPECT_EQ(Utf8ToWindows1252(utf8), Byte(c.byte)) << "byte " << c.byte;
    }
    EXPECT_EQ(Windows1252ToUtf8(Byte(0)), std::string(1, '\0'));
    EXPECT_EQ(Windows1252ToUtf8("Tr\xE4gheit \x84gr\xFCn\x93"), "Trägheit „grün“");
}

// A character the code page lacks, and each byte that is no UTF-8, become one '?'.
TEST(Windows1252, WhatTheCodePageLacksBecomesAQuestionMark) {
    const struct {
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"Lok ☃", "Lok ?"},
        {"Łódź",
         "?\xF3"
         "d?"},
        {"\u0080", "?"},  // a C1 control that 0x80 does not stand for (0x80 is the euro)
        {"\u009F", "?"},
        {"😀!", "?!"},
        {"a\xC3", "a?"},               // cut short
        {"\xA4x", "?x"},               // a stray continuation byte
        {"\xC0\xAF", "??"},            // an overlong form
        {"\xED\xA0\x80", "???"},       // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
        {"\xFF", "?"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
}

TEST(Utf8Prefix, CountsCharactersAndNeverCutsOneInTwo) {
    const struct {
        std::string text;
        std::size_t characters;
        std::string prefix;
    } cases[] = {
        {"abc", 2, "ab"}, {"abc", 5, "abc"},
        {"äöü", 2, "äö"}, {"a€b", 2, "a€"},
        {"😀x", 1, "😀"},   {"\xFF\xFEz", 2, "\xFF\xFE"},  // a byte that is no UTF-8 counts as one
        {"äb", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8Prefix(c.text, c.characters), c.prefix) << c.text;
    EXPECT_EQ(Utf8Length("äöü"), 3u);
    EXPECT_EQ(Utf8Length("a😀\xFF"), 3u);
    EXPECT_EQ(Utf8Length(""), 0u);
}

}  // namespace
