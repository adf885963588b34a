// SPDX-License-Identifier: GPL-3.0-or-later
// A test of the core that reaches into the window: the check must name it.
#include "core/cv_image.h"
#include "gui/widgets.h"
