// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "editor/light_modes.h"

namespace {

// Each row of eight boxes is one light mode's CV, its leftmost box the highest bit.
TEST(LightBoxes, IdsMapToTheirModeAndBitAndBack) {
    struct Case {
        ControlId id;
        int mode, bit;
    };
    for (const Case& c : {Case{120, 0, 7}, Case{127, 0, 0}, Case{130, 1, 7}, Case{135, 1, 2},
                          Case{140, 2, 7}, Case{157, 3, 0}, Case{150, 3, 7}}) {
        const auto box = LightBoxOf(c.id);
        ASSERT_TRUE(box.has_value()) << c.id;
        EXPECT_EQ(box->mode, c.mode) << c.id;
        EXPECT_EQ(box->bit, c.bit) << c.id;
        EXPECT_EQ(LightBoxId(c.mode, c.bit), c.id);
    }
    for (ControlId notABox : {119, 128, 129, 138, 158, 160, 170, 0, -1})
        EXPECT_FALSE(LightBoxOf(notABox)) << notABox;
}

// The box a bit lands in shows the lamp the table of meanings gives that bit: white at
// the even columns, red at the odd ones, two columns a place.
TEST(LightBoxes, EveryBitsBoxShowsItsLamp) {
    for (int k = 0; k < 8; ++k) {
        const int column = LightBoxId(0, k) - Id::FirstLightBox;
        const LightLamp lamp = LampOfBit(k);
        EXPECT_EQ(lamp.place, column / 2) << k;
        EXPECT_EQ(lamp.white, column % 2 == 0) << k;
        EXPECT_EQ(BitOfLamp(lamp), k);
    }
}

}  // namespace
