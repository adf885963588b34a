// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts inside the program are UTF-8: widgets, terminal, JSON and file names take them as
// they are. Windows-1252 is what the controller speaks and what the report file and the CV
// list files hold on disk; these two functions convert at exactly those edges.
//
// The mapping is windows-1252 as WHATWG defines it: the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls U+0081, U+008D, ...
// So every byte 0x00..0xFF has a character of its own and comes back from
// Utf8ToWindows1252(Windows1252ToUtf8(bytes)) unchanged: the report file must give the
// controller's reply bytes back exactly, whatever they are.
#include <cstddef>
#include <string>

std::string Windows1252ToUtf8(const std::string& bytes);
// Characters that Windows-1252 lacks, and bytes that are no UTF-8 (one '?' per byte),
// become '?'.
std::string Utf8ToWindows1252(const std::string& utf8);

// The first `characters` characters of a UTF-8 text, never cutting one in two; a byte
// that is no UTF-8 counts as one character.
std::string Utf8Prefix(const std::string& utf8, std::size_t characters);
// How many characters Utf8Prefix counts in the whole text.
std::size_t Utf8Length(const std::string& utf8);
