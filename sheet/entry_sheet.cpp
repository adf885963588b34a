// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/entry_sheet.h"

#include "sheet/sheet_source.h"

SheetOfLoco SheetOfEntry(const LocoStore& store, const LocoEntry& entry, const CvImage* state,
                         const Snapshot* from) {
    SheetOfLoco sheet;
    sheet.source.kind = SheetSource::Kind::Lokliste;
    // Without a state, the sheet keeps the default CvImage. The source's date is taken from the
    // snapshot's path only when a snapshot is given.
    if (state) sheet.image = *state;
    if (from) sheet.source.when = SourceOfList(from->path).when;
    sheet.loco = {entry.name, entry.notes, store.PhotoPath(entry)};
    return sheet;
}
