// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The control registry: ControlId -> widget, and the control operations on top of it.
#include <QWidget>
#include <functional>
#include <map>

#include "editor/controls.h"
#include "gui/controls/control_table.h"

class ByteLineModel;

class QtControls : public Controls {
  public:
    // kind decides which widget class every operation casts widget to, so the registered widget
    // must match its kind.
    struct Entry {
        ControlKind kind;
        QWidget* widget;
        ByteLineModel* lines = nullptr;  // list views
        std::string text;                // labels: the text as the program set it
    };

    // An existing entry for the same id is replaced.
    void Register(ControlId id, Entry entry) { entries_[id] = std::move(entry); }
    QWidget* Widget(ControlId id) const;
    const Entry* Find(ControlId id) const;

    void SetText(ControlId id, const std::string& text) override;
    std::string GetText(ControlId id) const override;
    void SetState(ControlId id, int state) override;
    int GetState(ControlId id) const override;
    void AddItem(ControlId id, const std::string& text, int position = -1) override;
    void ClearItems(ControlId id) override;
    int CountItems(ControlId id) const override;
    std::string ItemText(ControlId id, int index) const override;
    void SetToolTip(ControlId id, const std::string& text) override;
    std::string ToolTip(ControlId id) const override;
    Surface* BeginDrawing(ControlId id) override;
    void EndDrawing(ControlId id) override;

  private:
    Entry* FindMutable(ControlId id);
    std::map<ControlId, Entry> entries_;
    // The canvas between BeginDrawing and EndDrawing; 0 when none is being drawn.
    ControlId drawing_ = 0;
};
