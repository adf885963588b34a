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

// The box a bit lands in shows the lamp the table of meanings gives that bit: the leftmost
// box is the highest bit, a white lamp at the left end; each place has its white lamp left
// of its red one.
TEST(LightBoxes, EveryBitsBoxShowsItsLamp) {
    struct Case {
        int bit;
        ControlId box;  // of the first light mode
        int place;
        bool white;
    };
    const Case cases[] = {
        {7, 120, 0, true}, {6, 121, 0, false}, {5, 122, 1, true}, {4, 123, 1, false},
        {3, 124, 2, true}, {2, 125, 2, false}, {1, 126, 3, true}, {0, 127, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        EXPECT_EQ(LightBoxId(0, c.bit), c.box);
        const LightLamp lamp = LampOfBit(c.bit);
        EXPECT_EQ(lamp.place, c.place);
        EXPECT_EQ(lamp.white, c.white);
        EXPECT_EQ(BitOfLamp(lamp), c.bit);
    }
}

}  // namespace
