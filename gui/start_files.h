// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files named when the window starts (`ravelta FILE`, the desktop entry's %F): the
// first loads as "CV-Liste laden" loads it; the window holds one list, so the others are
// named on stderr as not opened.
#include <QStringList>
#include <string>
#include <vector>

#include "core/failure.h"

struct StartFiles {
    std::string open;                    // absolute; empty: none named
    std::vector<std::string> notOpened;  // the ones after it
};

// From the arguments after the program's name, with Qt's own options already taken out.
// A word beginning with "-" is an option (the window has none beyond --help and
// --version, answered before), unless it follows "--".
StartFiles StartFilesOf(const QStringList& arguments);
// The line on stderr for the files not opened; empty when there are none.
std::string NotOpenedLine(const StartFiles& files);
// The line on stderr for a named file that could not be read: the status line names the
// file, this says why.
std::string NotLoadedLine(const std::string& path, const Failure& why);
