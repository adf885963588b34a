// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file below the window that reaches up into it: the layer check must name it.
#include "gui/main_window.h"
