// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data sheet of a Lokliste entry, the same from the Lokliste's window and from
// `ravelta-cli sheet --all`.
#include "files/history.h"
#include "files/loco_store.h"
#include "sheet/data_sheet.h"

// The entry's name, notes and photo with `state`, the loco's state after the event whose
// newest snapshot is `from` (it names the day on the sheet). Without a state (nullptr) the
// CVs stand as 0 and the line under the heading says no state is known.
SheetOfLoco SheetOfEntry(const LocoStore& store, const LocoEntry& entry, const CvImage* state,
                         const Snapshot* from);
