// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which of the window's CVs are known and whether they hold edits nothing keeps yet, so
// that a write never sends a value nobody chose and a read or a load never loses an edit.
#include <optional>
#include <vector>

#include "editor/editor_state.h"

struct HandlerContext;

// The image is now what the controller, a file or the history holds: no edit is open.
void MarkKept(EditorState& editor);
// Still the all-zero start image: not one CV read, loaded or edited.
bool IsStartImage(const EditorState& editor);
// The CVs the window holds only the start image's 0 for.
std::vector<int> UnknownCvs(const EditorState& editor);
// Before something replaces the image: edits that were neither written nor saved go to
// the history as a "window" snapshot. Silent, as the history always is in the window.
void KeepEdits(const EditorState& editor);
// Before a write of all: where CVs are unknown, it is written only after a question (No
// the default).
bool AllMayBeWritten(HandlerContext& window, const char* title);
// Before a write of the changes: the CVs it may write. The known ones; the start image's
// all only after the question a write of all asks of it, and none after a no (nothing).
std::optional<std::vector<int>> ChangesMayBeWritten(HandlerContext& window, const char* title);
