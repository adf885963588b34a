// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file that climbs out of its folder to reach the window: the check must name it.
#include "../gui/main_window.h"
