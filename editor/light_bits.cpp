// SPDX-License-Identifier: GPL-3.0-or-later
// Kept apart from the handlers so the bit mapping links without the window.
#include "core/parameter_tables.h"
#include "editor/light_modes.h"

std::optional<LightBoxTarget> LightBoxTargetOf(ControlId id) {
    const int offset = id - Id::FirstLightBox;
    if (offset < 0 || offset >= 10 * kLightGroupCount || offset % 10 > 7) return std::nullopt;
    const int g = offset / 10;
    return LightBoxTarget{Cv::FirstLightMode + g, LightGroupBaseId(g)};
}

int PackLightBits(const std::array<int, 8>& statesByBit) {
    int bits = 0;
    for (int k = 0; k < 8; ++k)
        if (statesByBit[static_cast<std::size_t>(k)] != 0) bits |= 1 << k;
    return bits;
}
