// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window's handlers work on: the editor's image and controls, the dialogs, the
// runner that carries transfers to the controller off the window's thread, and where the
// image came from, for the data sheet.
#include <functional>
#include <set>
#include <string>

#include "editor/editor_state.h"
#include "gui/dialogs/dialogs.h"
#include "link/serial_discovery.h"
#include "sheet/sheet_source.h"

class EventGate;
class TransferRunner;

struct HandlerContext {
    EditorState& editor;
    Dialogs& dialogs;
    TransferRunner& transfers;
    EventGate& gate;
    // The last list loaded or read; edits since then leave it as it is.
    SheetSource sheetSource{};
    // Where a port's stable name is looked up: this machine's /dev, or a test's tree.
    SystemRoots roots{};
    // The user guide F1 opens (gui/user_guide.h).
    std::string userGuide{};
    // Opens the Lokliste's window, which lives beside the main window (gui/program.h).
    std::function<void()> showLocoList{};
    // The history's snapshots before the running transfer, to file the ones it leaves in
    // the Lokliste when it ends.
    std::set<std::string> historyBeforeTransfer{};
};
