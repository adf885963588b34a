// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The buttons of the page "Lokfahrtregler" that keep a setup from being lost: compare with
// the controller, write only the changes, undo the last write, and the history.
struct HandlerContext;

// "Mit Lokfahrtregler vergleichen": reads, lists the differences, writes nothing.
void CompareClicked(HandlerContext& window);
// "Nur Änderungen schreiben": reads, asks with the changes, writes and verifies only them.
void WriteChangesClicked(HandlerContext& window);
// "Letztes Schreiben rückgängig": puts back what the newest write in the history replaced.
void UndoClicked(HandlerContext& window);
// "Verlauf...": the snapshots, one of which can be loaded into the window.
void HistoryClicked(HandlerContext& window);
