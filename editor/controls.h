// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control operations that handlers use, addressed by id. Texts are UTF-8. An operation on an id
// without a control does nothing; queries on it give 0 or the empty text. Nothing set through this
// interface raises a control event.
#include <string>

#include "editor/control_ids.h"
#include "render/surface.h"

class Controls {
  public:
    virtual ~Controls() = default;

    // label: its text; spin box: the field's text (position unchanged);
    // combo box: the text field (list selection unchanged)
    virtual void SetText(ControlId id, const std::string& text) = 0;
    // combo box: the current text of its field; other kinds: their shown text
    virtual std::string GetText(ControlId id) const = 0;
    // tab panel: page; progress bar: position; spin box: position (clamped to its
    // range); check box: 0 or 1
    virtual void SetState(ControlId id, int state) = 0;
    virtual int GetState(ControlId id) const = 0;
    // list view, combo box, tab panel; position -1 appends, 0 inserts at the top
    virtual void AddItem(ControlId id, const std::string& text, int position = -1) = 0;
    virtual void ClearItems(ControlId id) = 0;
    virtual int CountItems(ControlId id) const = 0;
    virtual std::string ItemText(ControlId id, int index) const = 0;
    virtual void SetToolTip(ControlId id, const std::string& text) = 0;
    virtual std::string ToolTip(ControlId id) const = 0;

    // Drawing on a canvas: BeginDrawing gives the canvas's surface, or nullptr when
    // drawing cannot begin; EndDrawing shows what was drawn. One target at a time.
    virtual Surface* BeginDrawing(ControlId id) = 0;
    virtual void EndDrawing(ControlId id) = 0;
};
