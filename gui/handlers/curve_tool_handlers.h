// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The curve tools of the page "Motor-Einstellungen" that ask the user first: the two ends
// for "Enden angleichen", another loco (a Lokliste entry or a CV list) for
// "Vergleichskurve...". ("Gerade" asks
// nothing and is the editor's StraightenCurve.)
struct HandlerContext;

inline constexpr const char* kReferenceCurveText = "Vergleichskurve...";
inline constexpr const char* kNoReferenceCurveText = "Keine Vergleichskurve";

void MatchEndsClicked(HandlerContext& window);
// Takes another loco's curve as the reference, or with one shown removes it; the button says
// which it does next.
void ReferenceCurveClicked(HandlerContext& window);
