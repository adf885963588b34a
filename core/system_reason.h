// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the system refused a file or a device, in German words. The words come from one
// closed set, so a message reads the same whatever language the system speaks; only an
// error outside the set carries the system's own text, in parentheses.
#include <string>

#include "core/failure.h"

// "nicht vorhanden" for ENOENT, "ist ein Ordner" for EISDIR; for an error number outside
// the set "Systemfehler 71 (Protocol error)". UTF-8, like every text inside the
// program.
std::string SystemReasonWords(int error);

// What a front end says for a failure: the system's words for its error number, or for a
// failure the system had no part in, the words of its reason ("" for a reason whose words
// are the front end's own, such as a port name that names nothing).
std::string FailureWords(const Failure& failure);
