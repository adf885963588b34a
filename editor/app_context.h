// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editor handlers work on: the program's CV image and the window's controls.
#include "core/cv_image.h"
#include "editor/controls.h"

struct App {
    explicit App(Controls& c) : controls(c) {}

    CvImage cvImage;
    Controls& controls;
};
