// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing facility behind the charts and the light pictures: boxes, lines and
// circles on a Surface, pixel-exact and independent of any toolkit's raster rules.
//
// Every shape is clipped to the surface. Coordinates may lie anywhere in the int
// range; only the part on the surface costs time.
#include "render/surface.h"

enum class DrawMode { Filled, Outlined };

class Painter {
  public:
    // A new drawing always begins in the filled mode.
    explicit Painter(Surface& target) : surface_(target) {}

    // Affects boxes and circles; lines are always one pixel wide.
    void SetMode(DrawMode mode) { mode_ = mode; }

    // Columns x .. x + width - 1, rows y .. y + height - 1. Outlined: the top and bottom
    // rows and the leftmost and rightmost columns. Nothing for a width or height below 1.
    void Box(int x, int y, int width, int height, Rgb colour);
    // Bresenham, both ends included; the same pixels whichever end comes first.
    void Line(int x1, int y1, int x2, int y2, Rgb colour);
    // Midpoint rule, reaching x - r .. x + r and y - r .. y + r. Outlined: the rim;
    // filled: every pixel between the rim's ends on each row. Nothing for r < 0.
    void Circle(int x, int y, int r, Rgb colour);

  private:
    // One row from column x1 to x2 (x1 <= x2), clipped.
    void Span(long long y, long long x1, long long x2, Rgb colour);
    // One column from row y1 to y2 (y1 <= y2), clipped.
    void Column(long long x, long long y1, long long y2, Rgb colour);

    Surface& surface_;
    DrawMode mode_ = DrawMode::Filled;
};
