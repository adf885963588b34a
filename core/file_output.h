// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a whole file or nothing: the old file survives a failed write.
#include <string>

#include "core/failure.h"

// A link is followed: the file it points to is replaced, the link stays.
Status WriteFileAtomically(const std::string& utf8Path, const std::string& bytes);

// Whether WriteFileAtomically could write this file now, short of a full disk: the same
// checks and a temporary file beside it, which is removed again. Leaves nothing behind.
Status CanWriteFileAtomically(const std::string& utf8Path);
