// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a message box, so that it fits a laptop's screen: the report or the file
// holds them all, the box the first ones and how many more there are.
#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kBoxLines = 20;

// The lines joined by line breaks, at most kBoxLines of them, then "und N weitere".
std::string BoxText(const std::vector<std::string>& lines);
