// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/light_picture.h"

#include <cmath>
#include <numbers>

#include "render/raster.h"

namespace {

struct BoxShape {
    int x, y, width, height;
};

// In drawing order; a later box lies over an earlier one.
constexpr BoxShape BodyBoxes[] = {
    {20, 45, 80, 30},   // boiler
    {100, 25, 45, 50},  // cab
    {90, 24, 65, 2},    // cab roof: two full rows, the lower one shared with the cab
    {140, 75, 5, 20},   // post below the cab
    {25, 20, 10, 25},   // chimney
    {50, 40, 15, 5},    // first dome
    {75, 40, 15, 5},    // second dome
    {104, 30, 15, 20},  // cab window
    {125, 30, 15, 45},  // cab door
    {127, 32, 11, 18},  // door window
    {21, 75, 20, 20},   // cylinder
    {12, 75, 9, 9},     // front buffer
    {11, 70, 2, 19},    // front buffer beam: two full columns
    {144, 75, 9, 9},    // rear buffer
    {153, 70, 2, 19},   // rear buffer beam
};

constexpr int WheelCentres[] = {60, 90, 120};
constexpr int AxleRow = 90;

// Nearest integer, halves to even, whatever rounding mode the process runs in.
int RoundHalfEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    double result = lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) result = lower + 1.0;
    return static_cast<int>(result);
}

void DrawWheels(Painter& painter) {
    for (int x : WheelCentres) {
        painter.Circle(x, AxleRow, 13, LightColour::Red);   // rim
        painter.Circle(x, AxleRow, 2, LightColour::Black);  // hub
        painter.Circle(x, 98, 2, LightColour::Black);       // crank pin
    }
}

void DrawRods(Painter& painter) {
    painter.Line(41, 85, 50, 85, LightColour::Black);   // piston rod
    painter.Line(50, 85, 120, 98, LightColour::Black);  // connecting rod
    painter.Circle(50, 85, 3, LightColour::Black);      // crosshead
    painter.Line(60, 98, 120, 98, LightColour::Black);  // coupling rod
}

// Ten spokes per wheel, 36 degrees apart, clockwise on screen from the one pointing
// right. The angle is kept in single precision, the trigonometry in double; the end
// points are rounded, not truncated, or the spokes come out lopsided.
void DrawSpokes(Painter& painter) {
    for (int degrees = 0; degrees <= 350; degrees += 36) {
        const float theta = static_cast<float>(degrees * std::numbers::pi / 180.0);
        for (int xc : WheelCentres) {
            const int x2 = RoundHalfEven(xc + 12.0 * std::cos(static_cast<double>(theta)));
            const int y2 = RoundHalfEven(AxleRow + 12.0 * std::sin(static_cast<double>(theta)));
            painter.Line(xc, AxleRow, x2, y2, LightColour::Red);
        }
    }
}

// The arrow head shows the direction of travel; the smoke drifts the other way.
void DrawEnding(Painter& painter, bool towardsChimney) {
    if (towardsChimney) {
        painter.Line(30, 60, 40, 55, LightColour::Red);
        painter.Line(30, 60, 40, 65, LightColour::Red);
        painter.Circle(33, 15, 2, LightColour::Grey);
        painter.Circle(40, 7, 5, LightColour::Grey);
    } else {
        painter.Line(90, 60, 80, 55, LightColour::Red);
        painter.Line(90, 60, 80, 65, LightColour::Red);
        painter.Circle(27, 15, 2, LightColour::Grey);
        painter.Circle(20, 7, 5, LightColour::Grey);
    }
}

}  // namespace

void DrawLightModePicture(Surface& image, LightPictureVariant variant) {
    Painter painter(image);
    painter.Box(0, 0, 165, 112, LightColour::Paper);
    // The background is the only filled shape; everything after it is an outline.
    painter.SetMode(DrawMode::Outlined);
    DrawWheels(painter);
    for (const BoxShape& box : BodyBoxes)
        painter.Box(box.x, box.y, box.width, box.height, LightColour::Black);
    DrawRods(painter);
    painter.Line(30, 60, 90, 60, LightColour::Red);  // arrow shaft
    DrawSpokes(painter);
    DrawEnding(painter, variant == LightPictureVariant::A);
}
