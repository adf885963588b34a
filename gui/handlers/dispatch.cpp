// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/dispatch.h"

#include "gui/controls/control_table.h"

// Each control's row holds its route; an id without a row (the tab panel, no control at all)
// and a row without a route (labels, lists without a handler, the canvases, the picture
// views, the port field) are taken and dropped.
void DispatchControlEvent(HandlerContext& window, ControlId id) {
    if (const ControlRow* row = FindControlRow(id); row && row->route) row->route(window, *row);
}
