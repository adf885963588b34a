// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every control handler a row of the control table can route to. The editor's take the
// image and controls, and the role of their control where a row of controls shares one
// handler; the window's take the window.
#include "editor/curve.h"        // StepSpinChanged .. PwmChanged
#include "editor/light_modes.h"  // StartLightModeChanged, LightBoxChanged, FunctionTimeChanged
#include "editor/views.h"        // RefreshCvList
#include "gui/handlers/controller_handlers.h"
#include "gui/handlers/curve_tool_handlers.h"
#include "gui/handlers/cv_list_handlers.h"
#include "gui/handlers/loco_list_handlers.h"
#include "gui/handlers/sheet_handler.h"
#include "gui/handlers/take_over_handler.h"
#include "gui/handlers/task_handlers.h"
