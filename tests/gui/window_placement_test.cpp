// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_placement.h"

#include <gtest/gtest.h>

TEST(CentredPlacement, Table) {
    struct Case {
        int sw, sh, ow, oh;
        Placement expected;
    };
    // Each case traces as (screen − outer) / 2 per axis: (1920−706)/2 = 607 and (1080−630)/2 =
    // 225. (1024−701)/2 = 161.5 gives 161, so odd differences drop the half. An outer size above
    // the screen's is cut to the screen's and placed at 0.
    const Case cases[] = {
        {1920, 1080, 706, 630, {607, 225, 706, 630}},
        {1024, 768, 701, 601, {161, 83, 701, 601}},  // halves truncate
        {640, 480, 706, 630, {0, 0, 640, 480}},      // smaller screen: its size, position 0
        {640, 1080, 706, 630, {0, 225, 640, 630}},   // one dimension only
        {700, 600, 700, 600, {0, 0, 700, 600}},
    };
    // Each field is compared on its own, so a failure names the field that differs.
    for (const auto& c : cases) {
        const Placement p = CentredPlacement(c.sw, c.sh, c.ow, c.oh);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.outerWidth, c.expected.outerWidth);
        EXPECT_EQ(p.outerHeight, c.expected.outerHeight);
    }
}
