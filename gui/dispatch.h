// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "core/app_context.h"

// Runs the handler of the control with this id, or nothing for an id without one.
void DispatchControlEvent(App& app, ControlId id);
