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
constexpr int FirstLightMode = 6;    // 6..9
constexpr int FirstFunctionTime = 10;  // 10..15
constexpr int CurveCopyLow = 63;
constexpr int CurveFirst = 64;  // speed step s lives in CV 64 + s
constexpr int CurveLast = 114;
constexpr int CurveEnd = 115;   // 115..118 copy CV 114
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
