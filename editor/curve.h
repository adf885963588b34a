// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The motor curve: six support points (a StepSpin and a ValueSpin each) and the table of
// 51 speed values in CV 64..114 computed from them by straight segments.
#include <array>

#include "core/settings.h"
#include "editor/control_roles.h"

// The steps every reload puts the support points back to; the first and last are fixed.
constexpr std::array<int, SupportPointCount> kDefaultSteps = kSupportPointSteps;

// Fills the curve from the support points, segment by segment in order (a later segment
// wins where they overlap), then its copies CV 63 = CV 64 and CV 115..118 = CV 114.
// Within a segment the offsets are the double-precision product j * (dy / dx) truncated
// toward zero, so a point's own entry can come out one off its value; a segment whose
// first point lies below its second writes nothing, one of zero width writes its second
// value.
void ComputeCurveTable(CvImage& image, const std::array<int, SupportPointCount>& steps,
                       const std::array<int, SupportPointCount>& values);

// The support points' values with the four inner ones on the straight line from the point
// on the lowest step to the one on the top step, each rounded to the nearest value.
std::array<int, SupportPointCount> StraightValues(const std::array<int, SupportPointCount>& steps,
                                                  const std::array<int, SupportPointCount>& values);
// The values with `low` at the lowest step and `top` at the top step, the inner ones
// scaled between them so the curve keeps its shape (moved with the lower end when the
// old ends were equal), rounded and held within 0..255.
std::array<int, SupportPointCount> MatchedEndValues(
    const std::array<int, SupportPointCount>& steps,
    const std::array<int, SupportPointCount>& values, int low, int top);

struct EditorState;

// Handlers of the motor page; a support point's boxes say which point they belong to.
void StepSpinChanged(EditorState& editor, CurveSpin spin);
void ValueSpinChanged(EditorState& editor, CurveSpin spin);
void ComputeCurve(EditorState& editor);
// "Gerade": the inner support points onto the straight line, then the curve computed.
void StraightenCurve(EditorState& editor);
// "Enden angleichen", once its dialog gave the two ends.
void MatchCurveEnds(EditorState& editor, int low, int top);
void LocoNumberChanged(EditorState& editor);
void InertiaChanged(EditorState& editor);
void PwmChanged(EditorState& editor);
