// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/raster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr Rgb White{255, 255, 255};
// Every test draws in this colour, and each one relies on a new surface holding no pixel of it, so
// the pixels of this colour are exactly what the painter drew.
constexpr Rgb Ink{10, 20, 30};

using PixelSet = std::set<std::pair<int, int>>;

// Collects the coordinates of every Ink pixel; because it is a set, two results compare equal
// whatever order the pixels were drawn in.
PixelSet Inked(const Surface& s) {
    PixelSet set;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.At(x, y) == Ink) set.insert({x, y});
    return set;
}

// The textbook midpoint circle, walking the first octant pixel by pixel and mirroring
// it; filled, every row is joined between its outermost rim pixels.
PixelSet ReferenceCircle(int cx, int cy, int r, bool filled) {
    PixelSet rim;
    // d is the midpoint decision value: for r = 1 the loop runs once with d = 0 and gives the four
    // pixels (±1, 0) and (0, ±1), and for r = 0 it gives only the centre.
    int x = r, y = 0, d = 1 - r;
    while (y <= x) {
        // Each octant point and its swap are mirrored through all four sign pairs into eight
        // symmetric pixels; where they coincide on an axis or a diagonal, the set keeps one copy.
        for (auto [px, py] : {std::pair{x, y}, {y, x}})
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) rim.insert({cx + sx * px, cy + sy * py});
        ++y;
        // A negative d means the midpoint lies inside the circle, so x stays; otherwise the rim
        // steps one column inwards.
        if (d < 0) {
            d += 2 * y + 1;
        } else {
            --x;
            d += 2 * (y - x) + 1;
        }
    }
    if (!filled) return rim;
    std::map<int, std::pair<int, int>> rows;  // row -> leftmost, rightmost rim pixel
    for (auto [px, py] : rim) {
        // try_emplace seeds a row with (px, px) only the first time the row is seen, and returns
        // the existing entry after that, so min and max can widen it.
        auto it = rows.try_emplace(py, px, px).first;
        it->second.first = std::min(it->second.first, px);
        it->second.second = std::max(it->second.second, px);
    }
    PixelSet disc;
    for (auto [row, ends] : rows)
        for (int px = ends.first; px <= ends.second; ++px) disc.insert({px, row});
    return disc;
}

// Keeps only the reference pixels that fall on a width by height surface, for comparison with a
// shape the painter clipped.
PixelSet OnSurface(const PixelSet& pixels, int width, int height) {
    PixelSet kept;
    for (auto p : pixels)
        if (p.first >= 0 && p.second >= 0 && p.first < width && p.second < height) kept.insert(p);
    return kept;
}

TEST(PainterBox, FilledAndOutlinedCoverTheirColumnsAndRows) {
    Surface s(20, 20);
    Painter p(s);
    // No SetMode: a new painter fills.
    p.Box(2, 3, 5, 4, Ink);
    PixelSet expected;
    for (int y = 3; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x) expected.insert({x, y});
    EXPECT_EQ(Inked(s), expected);

    Surface o(20, 20);
    Painter q(o);
    q.SetMode(DrawMode::Outlined);
    q.Box(2, 3, 5, 4, Ink);
    // Removing columns 3..5 of rows 4..5 leaves the one-pixel frame of the filled box.
    expected.erase({3, 4}), expected.erase({4, 4}), expected.erase({5, 4});
    expected.erase({3, 5}), expected.erase({4, 5}), expected.erase({5, 5});
    EXPECT_EQ(Inked(o), expected);
}

TEST(PainterBox, OutlinedBoxTwoWideOrHighLooksFilled) {
    // With width or height at most two a box has no interior, so the outline must cover exactly
    // the w * h pixels of the filled box.
    for (auto [w, h] : {std::pair{2, 7}, {7, 2}, {1, 1}, {2, 2}}) {
        Surface filled(12, 12), outlined(12, 12);
        Painter(filled).Box(3, 2, w, h, Ink);
        Painter p(outlined);
        p.SetMode(DrawMode::Outlined);
        p.Box(3, 2, w, h, Ink);
        EXPECT_EQ(Inked(outlined), Inked(filled)) << w << " x " << h;
        EXPECT_EQ(Inked(filled).size(), static_cast<std::size_t>(w * h));
    }
}

TEST(PainterBox, EmptySizesDrawNothing) {
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -1}}) {
        for (DrawMode mode : {DrawMode::Filled, DrawMode::Outlined}) {
            Surface s(10, 10);
            Painter p(s);
            p.SetMode(mode);
            p.Box(2, 2, w, h, Ink);
            EXPECT_TRUE(Inked(s).empty()) << w << " x " << h;
        }
    }
}

TEST(PainterBox, ClippedToTheSurface) {
    struct Case {
        int x, y, w, h;
        DrawMode mode;
        PixelSet expected;
    };
    // The first two cases cover columns -3..1 and rows -2..1; with the left and top edges off the
    // surface, the outlined one keeps its right column x = 1 and its bottom row y = 1, which gives
    // (1, 0), (1, 1) and (0, 1).
    const Case cases[] = {
        // Partly off the left and top: only the visible corner.
        {-3, -2, 5, 4, DrawMode::Filled, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        // Its left and top edges are off the surface, so the outline shows only two.
        {-3, -2, 5, 4, DrawMode::Outlined, {{1, 0}, {1, 1}, {0, 1}}},
        // Wholly outside.
        {6, 0, 3, 3, DrawMode::Filled, {}},
        {-10, -10, 3, 3, DrawMode::Outlined, {}},
    };
    for (const Case& c : cases) {
        Surface s(6, 4);
        Painter p(s);
        p.SetMode(c.mode);
        p.Box(c.x, c.y, c.w, c.h, Ink);
        EXPECT_EQ(Inked(s), c.expected) << c.x << "," << c.y;
    }
}

TEST(PainterLine, HorizontalAndVerticalSetEveryPixelBothEndsIncluded) {
    Surface s(10, 10);
    Painter p(s);
    // Drawn right to left, and the last call has equal ends, which must still set that one pixel.
    p.Line(7, 2, 3, 2, Ink);
    p.Line(1, 1, 1, 6, Ink);
    p.Line(8, 8, 8, 8, Ink);
    PixelSet expected{{8, 8}};
    for (int x = 3; x <= 7; ++x) expected.insert({x, 2});
    for (int y = 1; y <= 6; ++y) expected.insert({1, y});
    EXPECT_EQ(Inked(s), expected);
}

TEST(PainterLine, SlopedLinesAreBresenhamAndIndependentOfEndOrder) {
    // A fixed seed makes the 2000 random lines the same on every run, and ASSERT stops at the
    // first failing pair.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 39);
    for (int n = 0; n < 2000; ++n) {
        const int x1 = coordinate(random), y1 = coordinate(random);
        const int x2 = coordinate(random), y2 = coordinate(random);
        Surface forward(40, 40), backward(40, 40);
        Painter(forward).Line(x1, y1, x2, y2, Ink);
        Painter(backward).Line(x2, y2, x1, y1, Ink);
        const PixelSet pixels = Inked(forward);
        ASSERT_EQ(pixels, Inked(backward)) << x1 << "," << y1 << " " << x2 << "," << y2;
        ASSERT_TRUE(pixels.count({x1, y1}) && pixels.count({x2, y2}));

        // One pixel per step along the longer axis, each within half a pixel of the
        // exact line.
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        // For (0, 0) to (5, 2), dx = 5 and dy = 2, so exactly six pixels are expected.
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
        for (auto [x, y] : pixels) {
            // When dx equals dy the first branch is taken; when both are zero neither is, and the
            // size check above already demands the single pixel.
            if (dx >= dy && dx > 0) {
                const double exact = y1 + double(y2 - y1) * (x - x1) / (x2 - x1);
                ASSERT_LE(std::abs(y - exact), 0.5);
            } else if (dy > 0) {
                const double exact = x1 + double(x2 - x1) * (y - y1) / (y2 - y1);
                ASSERT_LE(std::abs(x - exact), 0.5);
            }
        }
    }
}

TEST(PainterLine, ModeDoesNotAffectLines) {
    Surface filled(20, 20), outlined(20, 20);
    Painter(filled).Line(1, 2, 17, 9, Ink);
    Painter p(outlined);
    p.SetMode(DrawMode::Outlined);
    p.Line(1, 2, 17, 9, Ink);
    EXPECT_EQ(Inked(outlined), Inked(filled));
}

// Drawing on a small surface must give exactly the part of the same line, drawn on a
// surface large enough to hold it whole, that falls on the small one.
TEST(PainterLine, ClippingKeepsThePixelsOfTheWholeLine) {
    constexpr int Width = 23, Height = 17, Margin = 40;
    std::mt19937 random(11);
    // Coordinates run from -40 to 63; shifted by Margin they run from 0 to 103 across and 0 to 97
    // down, so every line fits whole on the 104 by 98 surface.
    std::uniform_int_distribution<int> coordinate(-Margin, Width + Margin);
    for (int n = 0; n < 2000; ++n) {
        const int x1 = coordinate(random), y1 = coordinate(random);
        const int x2 = coordinate(random), y2 = coordinate(random);
        Surface small(Width, Height), whole(Width + 2 * Margin + 1, Height + 2 * Margin + 1);
        Painter(small).Line(x1, y1, x2, y2, Ink);
        Painter(whole).Line(x1 + Margin, y1 + Margin, x2 + Margin, y2 + Margin, Ink);
        PixelSet expected;
        for (auto [x, y] : Inked(whole))
            if (x - Margin >= 0 && x - Margin < Width && y - Margin >= 0 && y - Margin < Height)
                expected.insert({x - Margin, y - Margin});
        ASSERT_EQ(Inked(small), expected) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

TEST(PainterCircle, MatchesTheMidpointRuleAndSpansTwoRPlusOne) {
    std::vector<int> radii;
    for (int r = 0; r <= 64; ++r) radii.push_back(r);
    radii.insert(radii.end(), {99, 100, 127, 200});
    for (int r : radii) {
        for (bool filled : {false, true}) {
            // A two-pixel margin on each side keeps every circle clear of the edges, so minX and
            // minY must equal c - r = 2.
            const int size = 2 * r + 5;
            Surface s(size, size);
            Painter p(s);
            if (!filled) p.SetMode(DrawMode::Outlined);
            const int c = r + 2;
            p.Circle(c, c, r, Ink);
            const PixelSet pixels = Inked(s);
            ASSERT_EQ(pixels, ReferenceCircle(c, c, r, filled))
                << "r=" << r << " filled=" << filled;
            int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
            for (auto [x, y] : pixels) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
            ASSERT_EQ(maxX - minX + 1, 2 * r + 1);
            ASSERT_EQ(maxY - minY + 1, 2 * r + 1);
            ASSERT_EQ(minX, c - r);
            ASSERT_EQ(minY, c - r);
        }
    }
}

TEST(PainterCircle, ClippedCirclesKeepTheirOnSurfacePixels) {
    struct Case {
        int x, y, r;
    };
    // Some centres lie off the surface, (15, 10, 40) has a rim entirely outside it, and the last
    // two circles miss it completely, so there the reference set is empty.
    const Case cases[] = {{0, 0, 6},    {-1, 5, 6},  {29, 19, 9}, {15, -4, 7},
                          {15, 10, 40}, {-20, 5, 6}, {15, 40, 3}};
    for (const Case& c : cases) {
        for (bool filled : {false, true}) {
            Surface s(30, 20);
            Painter p(s);
            if (!filled) p.SetMode(DrawMode::Outlined);
            p.Circle(c.x, c.y, c.r, Ink);
            EXPECT_EQ(Inked(s), OnSurface(ReferenceCircle(c.x, c.y, c.r, filled), 30, 20))
                << c.x << "," << c.y << " r=" << c.r << " filled=" << filled;
        }
    }
}

TEST(PainterCircle, NegativeRadiusDrawsNothing) {
    Surface s(10, 10);
    // A fresh painter fills, so this also checks that a filled circle with a negative radius draws
    // nothing.
    Painter(s).Circle(5, 5, -1, Ink);
    EXPECT_TRUE(Inked(s).empty());
}

// Shapes far larger than the surface cost only what lies on it, and still put their
// pixels where the exact geometry says.
TEST(PainterHugeShapes, AreClippedArithmeticallyAndStayExact) {
    // The whole loop is timed: the costs of the 20 rounds add up, so any per-pixel walk of these
    // shapes would show.
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < 20; ++round) {
        Surface s(64, 48);
        Painter p(s);
        p.Box(INT_MIN, INT_MIN, INT_MAX, INT_MAX, Ink);
        EXPECT_TRUE(Inked(s).empty());  // ends at column and row -2
        // The box ends at column and row -2000000000 + 2100000000 - 1 = 99999999, so it covers
        // every pixel of the 64 by 48 surface.
        p.Box(-2000000000, -2000000000, 2100000000, 2100000000, Ink);
        EXPECT_EQ(Inked(s).size(), 64u * 48u);

        Surface lines(64, 48);
        Painter l(lines);
        // Both ends lie on y = x / 2, through the origin, so the pixels must match that exact
        // line, not an approximation of it.
        l.Line(-2000000000, -1000000000, 2000000000, 1000000000, Ink);
        const PixelSet pixels = Inked(lines);
        // The line y = x / 2 passes the surface's columns 0..63 through rows 0..31.
        ASSERT_EQ(pixels.size(), 64u);
        for (auto [x, y] : pixels) EXPECT_LE(std::abs(y - x / 2.0), 0.5) << x << "," << y;
        // INT_MAX + INT_MIN is -1, so every point of this line lies on x + y = -1, such as (0,
        // -1); no pixel is added, and the count stays at 64.
        l.Line(INT_MAX, INT_MIN, INT_MIN, INT_MAX, Ink);  // x + y = -1: just past the corner
        EXPECT_EQ(Inked(lines).size(), 64u);

        // A circle of radius 2e9 whose lowest point is row 10 of column 30.
        Surface arc(64, 48);
        Painter c(arc);
        c.SetMode(DrawMode::Outlined);
        // The centre sits 2000000000 rows above row 10 with that same radius, so the lowest point
        // of the rim lands on row 10.
        c.Circle(30, 10 - 2000000000, 2000000000, Ink);
        EXPECT_EQ(arc.At(30, 10), Ink);
        EXPECT_NE(arc.At(30, 11), Ink);
        EXPECT_NE(arc.At(30, 9), Ink);
        for (int x = 0; x < 64; ++x) {  // the rim is flat here: one row, all columns
            EXPECT_EQ(arc.At(x, 10), Ink);
            EXPECT_NE(arc.At(x, 9), Ink);
        }
        c.SetMode(DrawMode::Filled);
        // A radius of INT_MAX around (30, 20) encloses the whole surface, so the filled disc inks
        // every pixel, whatever the arc left.
        c.Circle(30, 20, INT_MAX, Ink);
        EXPECT_EQ(Inked(arc).size(), 64u * 48u);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Walking these shapes pixel by pixel would take minutes.
    EXPECT_LT(seconds, 2.0);
}

}  // namespace
