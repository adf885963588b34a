// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler" that keep a setup from being lost: compare with
// the controller, write only the changes, undo the last write, and the history.
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "link/transfer_session.h"
#include "tasks/task_questions.h"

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

// What "Nur Änderungen schreiben" shares with the other writes of only the changes (the
// restore of a loco's state in the Lokliste). The review of the changes from the job, as "Nur
// Änderungen schreiben" asks it: the changes, the CVs that could not be read and will be written
// too, Yes the default; the side of `wanted` is called `wantedSide`.
bool AskChangesFromJob(HandlerContext& window, const std::string& title,
                       const Question::Changes& changes, const CvImage& wanted,
                       const std::string& wantedSide);
// The line on top of the report of such a write: which CVs it wrote and verified, after
// `writtenWords` ("Geschrieben und geprüft: CV "), and which failed.
std::vector<std::string> WrittenReportLines(const TransferResult& result,
                                            const std::vector<int>& written,
                                            const std::string& writtenWords);
