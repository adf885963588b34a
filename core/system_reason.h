// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why the system refused a file or a device, in German words. The words come from one
// closed set, so a message reads the same whatever language the system speaks; only an
// error outside the set carries the system's own text, in parentheses.
#include <string>

// "nicht vorhanden" for ENOENT, "ist ein Ordner" for EISDIR; for an error number outside
// the set "Systemfehler 71 (Protocol error)". Windows-1252 bytes, like every text inside
// the program.
std::string SystemReasonWords(int error);
