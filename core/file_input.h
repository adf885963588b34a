// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a whole file in one go, so that nothing on screen or in the image changes before
// the file is known to be readable.
#include <string>

// On failure returns false and puts the reason into reason, in German (SystemReasonWords:
// "nicht vorhanden", "keine Berechtigung", "ist ein Ordner"). Paths are UTF-8 bytes.
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes, std::string& reason);
