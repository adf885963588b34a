// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin box holds a value inside its range and, apart from it, a text. Whenever the
// program sets a value it then composes the text from what the box really holds, so a
// value outside the range shows as the nearest end of the range.
#include <cstdint>

#include "core/text_ops.h"
#include "editor/controls.h"

// Sets the value, then the text NumberText(held value * textFactor); returns the held value.
inline int SetSpinValue(Controls& controls, ControlId id, int value, int textFactor = 1) {
    controls.SetState(id, value);
    const int held = controls.GetState(id);
    controls.SetText(id, NumberText(static_cast<std::int64_t>(held) * textFactor));
    return held;
}

// A handler's first step: the box's field shows the value the box holds; returns it.
inline int ShowHeldValue(Controls& controls, ControlId id) {
    const int held = controls.GetState(id);
    controls.SetText(id, NumberText(held));
    return held;
}
