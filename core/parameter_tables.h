// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Constant text tables and derived values that live beside the CV image.
#include <array>
#include <string>

#include "core/cv_image.h"

// CV numbers with a meaning for the controller.
namespace Cv {
constexpr int LocoUnits = 1;
constexpr int LocoTens = 2;
constexpr int Inertia = 3;
constexpr int Pwm = 4;
constexpr int StartLightMode = 5;
constexpr int FirstLightMode = 6;      // 6..9
constexpr int FirstFunctionTime = 10;  // 10..15
constexpr int CurveCopyLow = 63;
constexpr int CurveFirst = 64;  // speed step s lives in CV 64 + s
constexpr int CurveLast = 114;
constexpr int CurveEnd = 115;  // 115..118 copy CV 114
constexpr int CurveCopyLast = 118;
}  // namespace Cv

constexpr int PwmTextCount = 5;
constexpr int PortNameCount = 4;

// Index 0 is the empty text; an index outside 0..4 also gives the empty text, so no
// caller can ever read a text from outside the table.
const std::string& PwmText(int index);
const std::string& PortNames(int index);

// CV 2 * 10 + CV 1 from the raw bytes, unclamped (up to 2805).
int LocoNumber(const CvImage& image);

// The four light modes, one CV each (CV 6 + g for mode g + 1). A row of eight lamp boxes
// shows each mode: four places across the row, a white and a red lamp at each. Bit k of
// the CV is box 7 - k of the row, counted from the left.
constexpr int LightModeCount = 4;
constexpr int LightPlaceCount = 4;
struct LightLamp {
    int place;   // 0..3 across the row
    bool white;  // else red
};
constexpr LightLamp LampOfBit(int k) { return {(7 - k) / 2, (7 - k) % 2 == 0}; }
// "Lichtmodus 1 (Taste 8, Schalter nach vorn)" for g = 0.
const std::string& LightModeTitle(int g);
// "links", "Mitte links", "Mitte rechts", "rechts": the ends of the two pictures in a row.
const std::string& LightPlaceName(int place);

// What a CV means to the controller, in words: "Tr\xE4gheit", "Motorkennlinie, Fahrstufe 7",
// "nicht ausgewertet".
std::string CvMeaning(int cv);
