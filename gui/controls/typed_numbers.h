// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a text typed into a spin box's field means as a position of that box.
#include <QString>
#include <optional>

#include "editor/control_ids.h"

// The position that text stands for in the spin box with this id, not yet clamped to the
// box's range; nothing when the text is no number. The box's row says how it reads a
// number (TypedNumber). A whole number is the position, with blanks around it allowed; a
// box that shows milliseconds (the function times) takes a number of milliseconds (an
// optional "ms" after it), divided by 10 and rounded half up; the box that shows the PWM
// text also takes the text it shows for a position ("3,6 kHz", "450 Hz", with or without
// the blank and the unit, a point for the comma).
std::optional<int> TypedPosition(ControlId id, const QString& text);
