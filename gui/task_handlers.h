// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler" that keep a setup from being lost: compare with
// the controller, write only the changes, undo the last write, and the history.
#include <string>
#include <vector>

#include "core/cv_image.h"

struct HandlerContext;

// "Mit Lokfahrtregler vergleichen": reads, lists the differences, writes nothing.
void CompareClicked(HandlerContext& window);
// "Nur Änderungen schreiben": reads, asks with the changes, writes and verifies only them.
void WriteChangesClicked(HandlerContext& window);
// The same for `cvs` of another image (a take-over), whose side the question calls
// `wantedSide`: the question first, the window's values untouched; `done` goes into the
// status line of "PC-Dateien" after a good write.
void WriteChangesOf(HandlerContext& window, const CvImage& wanted, const std::vector<int>& cvs,
                    const std::string& wantedSide, const std::string& done);
// "Letztes Schreiben rückgängig": puts back what the newest write in the history replaced.
void UndoClicked(HandlerContext& window);
// "Verlauf...": the snapshots, one of which can be loaded into the window.
void HistoryClicked(HandlerContext& window);
