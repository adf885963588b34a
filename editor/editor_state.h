// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editor handlers work on: the program's CV image and the window's controls.
#include <optional>

#include "core/cv_image.h"
#include "editor/controls.h"

struct EditorState {
    explicit EditorState(Controls& c) : controls(c) {}

    CvImage cvImage;
    Controls& controls;
    // The image as last read, loaded, written or saved: where the image differs from it,
    // it holds edits that nothing keeps yet.
    CvImage kept;
    // Another loco's list whose curve the chart shows beside this one's; none: the chart
    // as it always was.
    std::optional<CvImage> reference;
};
