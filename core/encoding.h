// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts inside the program are Windows-1252 bytes; terminals, JSON, widgets and file names
// are UTF-8 or Unicode. These convert at that boundary and nowhere else.
#include <string>

std::string Windows1252ToUtf8(const std::string& bytes);
// Characters that Windows-1252 lacks, and bytes that are no UTF-8, become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);
// A file system path (UTF-8 on Linux) as a text for a label or message.
inline std::string PathText(const std::string& utf8Path) { return Utf8ToWindows1252(utf8Path); }
