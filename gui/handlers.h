// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handler list: every control handler the dispatch table can route to. Each takes the
// context; the id of the event being handled is app.eventId.
#include "editor/curve.h"        // StepSpinChanged .. PwmChanged
#include "editor/light_modes.h"  // StartLightModeChanged, LightBoxChanged, FunctionTimeChanged
#include "editor/views.h"        // RefreshCvList
#include "gui/controller_handlers.h"
#include "gui/cv_list_handlers.h"
