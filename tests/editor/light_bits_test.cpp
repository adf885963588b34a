// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "editor/light_modes.h"

namespace {

// The box a bit lands in shows the lamp the table of meanings gives that bit: white at
// the even columns, red at the odd ones, two columns a place.
TEST(LightBoxes, EveryBitsBoxShowsItsLamp) {
    for (int k = 0; k < 8; ++k) {
        const int column = LightBoxId(0, k) - 120;
        const LightLamp lamp = LampOfBit(k);
        EXPECT_EQ(lamp.place, column / 2) << k;
        EXPECT_EQ(lamp.white, column % 2 == 0) << k;
        EXPECT_EQ(BitOfLamp(lamp), k);
    }
}

}  // namespace
