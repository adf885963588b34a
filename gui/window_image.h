// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window's CVs came from and whether they hold edits nothing keeps yet, so that
// a write never sends an image nobody chose and a read or a load never loses an edit.
#include "editor/editor_state.h"

struct HandlerContext;

// The image is now what the controller, a file or the history holds: no edit is open.
void MarkKept(EditorState& editor);
// Still the all-zero start image: neither read, loaded nor edited.
bool IsStartImage(const EditorState& editor);
// Before something replaces the image: edits that were neither written nor saved go to
// the history as a "window" snapshot. Silent, as the history always is in the window.
void KeepEdits(const EditorState& editor);
// Before a write: the start image is written only after a question (No the default).
bool StartImageMayBeWritten(HandlerContext& window, const char* title);
