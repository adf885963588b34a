// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "editor/light_modes.h"

namespace {

TEST(LightBoxTargetOf, BoxesMapToTheirGroupsCvAndBase) {
    struct Case {
        ControlId id;
        int cv;
        ControlId base;
    };
    for (const Case& c :
         {Case{120, 6, 127}, Case{127, 6, 127}, Case{130, 7, 137}, Case{135, 7, 137},
          Case{140, 8, 147}, Case{157, 9, 157}, Case{150, 9, 157}}) {
        const auto t = LightBoxTargetOf(c.id);
        ASSERT_TRUE(t.has_value()) << c.id;
        EXPECT_EQ(t->cv, c.cv) << c.id;
        EXPECT_EQ(t->base, c.base) << c.id;
    }
    for (ControlId notABox : {119, 128, 129, 138, 158, 160, 170, 0, -1})
        EXPECT_FALSE(LightBoxTargetOf(notABox)) << notABox;
}

TEST(PackLightBits, BitKIsBoxBaseMinusK) {
    // statesByBit[k] is box base - k: the box with the highest id is bit 0.
    EXPECT_EQ(PackLightBits({1, 0, 0, 0, 0, 0, 0, 0}), 1);    // only box 127
    EXPECT_EQ(PackLightBits({0, 0, 0, 0, 0, 0, 0, 1}), 128);  // only box 120
    EXPECT_EQ(PackLightBits({1, 1, 1, 1, 1, 1, 1, 1}), 255);
    EXPECT_EQ(PackLightBits({0, 0, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(PackLightBits({1, 0, 1, 0, 0, 0, 0, 1}), 133);  // 137, 135 and 130 of group 1
    for (int b = 0; b < 256; ++b) {
        std::array<int, 8> states{};
        for (int k = 0; k < 8; ++k) states[static_cast<std::size_t>(k)] = LightBit(b, k) ? 1 : 0;
        ASSERT_EQ(PackLightBits(states), b);
    }
}

}  // namespace
