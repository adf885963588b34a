// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts inside the program are Windows-1252 bytes; widgets and file names are Unicode.
// These convert at that boundary and nowhere else.
#include <string>

class QString;

QString FromWindows1252(const std::string& bytes);
std::string ToWindows1252(const QString& text);
// A file system path (UTF-8 on Linux) as a text for a label or message.
std::string PathText(const std::string& utf8Path);
