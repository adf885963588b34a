// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The light page: four light modes of eight check boxes each (one CV byte per mode),
// the start light mode and the off and on times of three switchable functions.
#include <array>
#include <optional>

#include "core/control_ids.h"

struct App;

constexpr int kLightGroupCount = 4;
constexpr int kFunctionTimeCount = 6;

// Group g (light mode g + 1) holds boxes 120 + 10g .. 127 + 10g; the box base - k
// carries bit k, so bit 7 is the leftmost box of the row and bit 0 the rightmost.
constexpr ControlId LightGroupBaseId(int g) { return Id::FirstLightBox + 7 + 10 * g; }

struct LightBoxTarget {
    int cv;          // 6..9
    ControlId base;  // 127, 137, 147 or 157
};
// The CV and base id of a box's group; nothing for an id that is no light box.
std::optional<LightBoxTarget> LightBoxTargetOf(ControlId id);

constexpr bool LightBit(int byte, int k) { return ((byte >> k) & 1) != 0; }
// statesByBit[k] is the state of box base - k (ticked when not 0).
int PackLightBits(const std::array<int, 8>& statesByBit);

// Packs the eight boxes of the group with this base id into the CV, then refreshes the
// CV value list (the charts do not show light modes).
void StoreLightMode(App& app, int cv, ControlId baseId);

// Handlers of the light page; each takes the id of its event from app.eventId.
void StartLightModeChanged(App& app);
void LightBoxChanged(App& app);
void FunctionTimeChanged(App& app);
