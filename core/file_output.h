// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a whole file or nothing: the old file survives a failed write.
#include <string>

// On failure returns false and puts the system's reason into error (Windows-1252).
bool WriteFileAtomically(const std::string& utf8Path, const std::string& bytes, std::string& error);
