// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Lokliste..." and what its window asks of the main window and the line: a loco's state
// from its timeline written back or loaded, and the data sheets of the entries.
#include "files/loco_store.h"
#include "tasks/loco_timeline.h"

struct HandlerContext;

// At the end of every transfer of the window: the snapshots it left go to the entry of the
// loco on the line; for a double-header the user chooses which one from their names.
void FileTransferInLokliste(HandlerContext& window);
// "Lokliste...": opens the window, or brings it to the front with the list read anew.
void LocoListClicked(HandlerContext& window);
// The line a Lokliste entry is offered by where the user picks one: its name, with its
// number when the name does not say it already ("V 200 (Lok 23)").
std::string EntryLabel(const LocoEntry& entry);
// "Diesen Stand wiederherstellen": the loco's full known state after that event, as a write
// of only the changes, after the identity check and the review of the changes.
void RestoreLocoState(HandlerContext& window, const LocoEntry& entry, const TimelineEvent& event);
// "In das Fenster laden": that state into the window as a load from the history puts it.
void LoadLocoState(HandlerContext& window, const LocoEntry& entry, const TimelineEvent& event);
// "Datenblatt speichern": the entry's data sheet with its name, notes and photo, and the
// state after the chosen point of its timeline (nullptr: none known).
void SaveLocoSheet(HandlerContext& window, const LocoStore& store, const LocoEntry& entry,
                   const TimelineEvent* event);
// "Alle Datenblätter": one PDF of every entry's sheet from its newest known state, in the
// order of the list.
void SaveAllLocoSheets(HandlerContext& window, const LocoStore& store);
