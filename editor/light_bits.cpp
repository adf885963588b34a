// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart from the handlers so the packing of the boxes links without the window.
#include "editor/controls.h"
#include "editor/light_modes.h"

int LightBoxBits(const Controls& controls, int mode) {
    // Rebuilt from all eight boxes as they stand, whichever box was clicked.
    int bits = 0;
    for (int k = 0; k < LampCount; ++k)
        if (controls.GetState(LightBoxId(mode, k)) != 0) bits |= 1 << k;
    return bits;
}
