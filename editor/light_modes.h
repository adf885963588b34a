// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The light page: four light modes of eight check boxes each (one CV byte per mode), the
// start light mode and the off and on times of three switchable functions.
#include "core/settings.h"
#include "editor/control_roles.h"

struct EditorState;
class Controls;

// The eight boxes of a mode as a CV byte: bit k set where box LightBoxId(mode, k) is ticked.
int LightBoxBits(const Controls& controls, int mode);

// Handlers of the light page; a box says which mode's bit it carries, a function-time box
// which time it holds.
void StartLightModeChanged(EditorState& editor);
void LightBoxChanged(EditorState& editor, LightBox box);
void FunctionTimeChanged(EditorState& editor, FunctionTime time);
