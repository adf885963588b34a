// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name a screen reader speaks for a control that takes the focus, taken from the
// label or frame the control sits in.
#include <QString>

#include "editor/control_ids.h"

// The empty text for a control that takes no focus.
QString AccessibleName(ControlId id);
