// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a control that comes in a row stands for: its role, which the control's row in the
// control table holds beside its id. A handler is given the role of the control whose event
// it handles, and the accessible names and the pictures' descriptions are made from it, so
// no code works back from an id which support point, lamp or function time a control is.
#include <variant>

#include "core/settings.h"
#include "editor/control_ids.h"

// A StepSpin or a ValueSpin: support point 0..5, and which column of the curve's frame it
// stands in, the steps ("Fahrstufe") or the values ("Fahrwert").
enum class CurveColumn { Step, Value };
struct CurveSpin {
    int point;
    CurveColumn column;
    bool operator==(const CurveSpin&) const = default;
};

// A LightBox: light mode 0..3 and the bit 0..7 of the mode's CV it carries; which lamp that
// bit lights is the table of meanings' (LampOfBit).
struct LightBox {
    int mode;
    int bit;
    bool operator==(const LightBox&) const = default;
};

// A LightPictureView: the light mode whose row it stands in, and whether it shows picture A
// on the left of the row or picture B on the right.
enum class PictureSide { Left, Right };
struct LightPicture {
    int mode;
    PictureSide side;
    bool operator==(const LightPicture&) const = default;
};
// The lamp places at a picture's two ends: 0 and 1 flank the left picture, 2 and 3 the right.
constexpr int FirstPlaceBeside(PictureSide side) {
    return side == PictureSide::Left ? 0 : LightPlaceCount / 2;
}
constexpr int PlacesBesidePicture = LightPlaceCount / 2;

// A FunctionTimeSpin: function time 0..5, as the settings count them (off, on of function 1,
// then 2, then 3).
struct FunctionTime {
    int index;
    bool operator==(const FunctionTime&) const = default;
};

// What a row's control stands for; nothing for a control of which there is only one.
using ControlRole = std::variant<std::monostate, CurveSpin, LightBox, LightPicture, FunctionTime>;

// The ids of the controls in rows follow the rules of the window's id list. These functions
// are the one place that knows them, for code that addresses such a control by its place.
// Support point k: its StepSpin 60, 62, .. 70, and its ValueSpin beside it, 61, 63, .. 71.
constexpr ControlId StepSpinId(int point) { return 60 + 2 * point; }
constexpr ControlId ValueSpinId(int point) { return 61 + 2 * point; }
// Light mode g: its LightModeFrame 101 .. 104; its LightPictureViews 110 .. 113 (left) and
// 114 .. 117 (right).
constexpr ControlId LightModeFrameId(int mode) { return 101 + mode; }
constexpr ControlId LightPictureViewId(int mode, PictureSide side) {
    return (side == PictureSide::Left ? 110 : 114) + mode;
}
// Light mode g's eight boxes are 120 + 10g .. 127 + 10g; box 127 + 10g - k carries bit k, so
// the boxes run from the highest bit on the left to bit 0 on the right.
constexpr ControlId LightBoxId(int mode, int bit) { return 127 + 10 * mode - bit; }
// Function f of 0..2: its FunctionTimeFrame 161 .. 163. Function time i: its
// FunctionTimeSpin 170 .. 175.
constexpr ControlId FunctionTimeFrameId(int function) { return 161 + function; }
constexpr ControlId FunctionTimeSpinId(int time) { return 170 + time; }
