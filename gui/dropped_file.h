// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a drag onto the window carries, as the window takes it: one file of this machine.
#include <string>

class QDropEvent;

// The path of the one local file the drag carries; empty for anything else (several
// files, a folder, a file that is not there, a web address, text).
std::string DroppedFilePath(const QDropEvent& event);
// Accepts the drag for the file it carries, as a copy (or a link where the source offers no
// copy), never as a move: the file manager must not delete the list because it was dropped
// here. False, the drag ignored, when it carries no file or offers neither.
bool AcceptFileDrag(QDropEvent& event);
