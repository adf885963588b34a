// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five text operations that carry numbers into and out of every text the program
// shows, writes, sends or parses. Texts are UTF-8; positions are 1-based.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::string NumberText(std::int64_t n);
std::int64_t ParseNumber(const std::string& text);
int FindText(const std::string& text, const std::string& pattern, int start);
std::string CutText(const std::string& text, int start, int count);
std::string LastChars(const std::string& text, int count);
// The value of the digit c in base 2, 10 or 16 (either case), or -1 when c is none.
int DigitValue(char c, int base);

// The digits sent to the controller for a number 0..999: 5 -> "005".
std::string ThreeDigits(int n);

// Numbers as runs, in ascending order: {7, 0, 1, 2, 9, 10} -> "0-2, 7, 9-10".
std::string RangesText(std::vector<int> numbers);

// A set of CVs as a user writes it, "1,2,64-114": numbers 0..127 and ranges joined by
// commas, blanks around them allowed. Gives the CVs ascending, each once; nothing for an
// empty text, a number beyond 127, a range that runs backwards or any other text.
std::optional<std::vector<int>> ParseCvSet(const std::string& text);
