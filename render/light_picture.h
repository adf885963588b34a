#pragma once
// The locomotive line drawing shown beside the light-mode check boxes.
#include "core/surface.h"

namespace LightColour {
constexpr Rgb Paper{230, 230, 210};
constexpr Rgb Black{0, 0, 0};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Grey{100, 100, 100};
}  // namespace LightColour

// Draws the whole 165 x 112 picture into image. Image number 105 (LightPictureA) gets
// the arrow towards the chimney and smoke drifting right; any other number gets the
// arrow towards the cab and smoke drifting left.
void DrawLightModePicture(Surface& image, int imageNumber);
