// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor may draw with render/ and use core/: no finding here.
#include "core/cv_image.h"
#include "render/raster.h"
