// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "editor/light_modes.h"

namespace {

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
