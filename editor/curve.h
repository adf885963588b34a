// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The motor curve: six support points (a StepSpin and a ValueSpin each) and the table of
// 51 speed values in CV 64..114 computed from them by straight segments.
#include <array>

#include "core/control_ids.h"
#include "core/cv_image.h"

constexpr int kSupportPointCount = 6;
constexpr int kCurveSteps = 51;  // speed steps 0..50
// The steps every reload puts the support points back to; the first and last are fixed.
constexpr std::array<int, kSupportPointCount> kDefaultSteps = {50, 42, 35, 28, 20, 0};

constexpr ControlId StepSpinId(int k) { return Id::FirstStepSpin + 2 * k; }
constexpr ControlId ValueSpinId(int k) { return Id::FirstValueSpin + 2 * k; }

// Fills CV 64..114 from the support points, segment by segment in order (a later
// segment wins where they overlap), then CV 63 = CV 64 and CV 115..118 = CV 114.
// Within a segment the offsets are the double-precision product j * (dy / dx) truncated
// toward zero, so a point's own entry can come out one off its value; a segment whose
// first point lies below its second writes nothing, one of zero width writes its second
// value.
void ComputeCurveTable(CvImage& image, const std::array<int, kSupportPointCount>& steps,
                       const std::array<int, kSupportPointCount>& values);

struct App;

// Handlers of the motor page; each takes the id of its event from app.eventId.
void StepSpinChanged(App& app);
void ValueSpinChanged(App& app);
void ComputeCurve(App& app);
void LocoNumberChanged(App& app);
void InertiaChanged(App& app);
void PwmChanged(App& app);
