// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "gui/handlers/handler_context.h"

// Runs the handler of the control with this id, or nothing for an id without one.
void DispatchControlEvent(HandlerContext& window, ControlId id);
