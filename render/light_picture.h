// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The locomotive line drawing shown beside the light-mode check boxes.
#include "render/surface.h"

namespace LightColour {
constexpr Rgb Paper{230, 230, 210};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Grey{100, 100, 100};
}  // namespace LightColour

// The two pictures of a light-mode row differ only at their ends.
enum class LightPictureVariant {
    A,  // the arrow towards the chimney, smoke drifting right
    B,  // the arrow towards the cab, smoke drifting left
};

// Draws the whole 165 x 112 picture into image.
void DrawLightModePicture(Surface& image, LightPictureVariant variant);
