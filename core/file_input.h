// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a whole file in one go, so that nothing on screen or in the image changes before
// the file is known to be readable.
#include <string>

#include "core/failure.h"

// The file's bytes, or why not (FailureWords says it: "nicht vorhanden", "keine
// Berechtigung", "ist ein Ordner"). Paths are UTF-8 bytes.
Result<std::string> ReadWholeFile(const std::string& utf8Path);
