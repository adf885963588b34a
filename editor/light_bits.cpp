// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart from the handlers so the box mapping links without the window.
#include "editor/controls.h"
#include "editor/light_modes.h"

std::optional<LightBox> LightBoxOf(ControlId id) {
    const int offset = id - Id::FirstLightBox;
    if (offset < 0 || offset >= 10 * LightModeCount || offset % 10 >= LampCount)
        return std::nullopt;
    return LightBox{offset / 10, LampCount - 1 - offset % 10};
}

int LightBoxBits(const Controls& controls, int mode) {
    // Rebuilt from all eight boxes as they stand, whichever box was clicked.
    int bits = 0;
    for (int k = 0; k < LampCount; ++k)
        if (controls.GetState(LightBoxId(mode, k)) != 0) bits |= 1 << k;
    return bits;
}
