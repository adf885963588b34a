// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/charts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace C = ChartColour;
constexpr Rgb White{255, 255, 255};

// The drawing surfaces of CurveCanvas (514 x 520) and PreviewCanvas (157 x 132), each
// less its sunken border.
Surface Chart(const CvImage& cv, const SupportPoints& points) {
    Surface s(510, 516);
    DrawCurveChart(s, cv, points);
    return s;
}

Surface Preview(const CvImage& cv) {
    Surface s(153, 128);
    DrawPreview(s, cv);
    return s;
}

// The curve table CV 64..115 all set to one value.
CvImage FlatCurve(int value) {
    CvImage cv;
    for (int i = 64; i <= 115; ++i) cv.Store(i, value);
    return cv;
}

bool IsRed(Rgb c) { return c == C::SupportDot || c == C::SupportSegment; }

using PixelSet = std::set<std::pair<int, int>>;

PixelSet PixelsOf(const Surface& s, Rgb colour) {
    PixelSet set;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.At(x, y) == colour) set.insert({x, y});
    return set;
}

struct Pixel {
    int x, y;
    Rgb colour;
    bool is = true;  // false: the pixel must have any other colour
};

void ExpectPixels(const Surface& s, const std::vector<Pixel>& pixels, const std::string& what) {
    for (const Pixel& p : pixels) {
        const Rgb got = s.At(p.x, p.y);
        if (p.is)
            EXPECT_EQ(got, p.colour) << what << " at " << p.x << "," << p.y;
        else
            EXPECT_NE(got, p.colour) << what << " at " << p.x << "," << p.y;
    }
}

// All six points high up at value 200 (row 111), the curve flat at 0 (row 511): the
// two never meet, and the rows between show the bare grid.
const SupportPoints HighPoints{{{0, 200}, {10, 200}, {20, 200}, {30, 200}, {45, 200}, {50, 200}}};

TEST(CurveChart, BackgroundGridAndBaseLine) {
    const Surface s = Chart(FlatCurve(0), HighPoints);
    EXPECT_TRUE(PixelsOf(s, White).empty()) << "the background covers the whole surface";
    std::vector<Pixel> expected{
        {1, 1, C::Background},    {0, 100, C::Background}, {15, 100, C::Background},
        {11, 515, C::Background}, {0, 512, C::BaseLine},   {509, 512, C::BaseLine},
        {509, 100, C::Background}};  // no grid line at x = 0, nor at the cut-off x = 510
    for (int i = 1; i <= 50; ++i) {
        expected.push_back({10 * i, 100, C::Grid});
        expected.push_back({10 * i, 0, C::Grid});
        // The vertical lines run on below the base line, which crosses them.
        expected.push_back({10 * i, 512, C::BaseLine});
        expected.push_back({10 * i, 513, C::Grid});
        expected.push_back({10 * i, 515, C::Grid});
    }
    for (int i = 1; i <= 31; ++i) {
        expected.push_back({497, 16 * i, C::Grid});
        if (i != 7) expected.push_back({0, 16 * i, C::Grid});  // row 112 runs under a red dot
        expected.push_back({497, 16 * i + 1, C::Grid, false});
    }
    ExpectPixels(s, expected, "grid");
}

TEST(CurveChart, ValuesZeroAndMaximumCutTheDots) {
    struct Case {
        std::string name;
        int curveValue;
        SupportPoints points;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        // Curve at 0: row 511, its dots cover rows 508..514 and lie wholly on the surface.
        {"curve at 0",
         0,
         HighPoints,
         {{255, 508, C::Curve},
          {255, 514, C::Curve},
          {255, 507, C::Curve, false},
          {255, 515, C::Curve, false},
          {252, 511, C::Curve},
          {258, 511, C::Curve},
          {260, 511, C::Curve},
          {260, 512, C::BaseLine}}},
        // Curve at 255: row 1, its dots lose the rows above row 0.
        {"curve at 255",
         255,
         {{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}},
         {{255, 0, C::Curve},
          {255, 4, C::Curve},
          {255, 5, C::Curve, false},
          {260, 1, C::Curve},
          {260, 2, C::Curve, false}}},
        // A support point at 0 on the curve's own dot: the red dot reaches rows 505..517,
        // shows above and below the green one, and is cut after row 515.
        {"point at 0",
         0,
         {{{0, 200}, {10, 200}, {25, 0}, {30, 200}, {45, 200}, {50, 200}}},
         {{255, 505, C::SupportDot},
          {255, 506, C::SupportDot},
          {255, 504, C::SupportDot, false},
          {255, 508, C::Curve},
          {255, 514, C::Curve},
          {255, 515, C::SupportDot}}},
        // A support point at 255: row 1, the red dot keeps rows 0..7.
        {"point at 255",
         0,
         {{{0, 200}, {10, 200}, {25, 255}, {30, 200}, {45, 200}, {50, 200}}},
         {{255, 0, C::SupportDot},
          {255, 7, C::SupportDot},
          {255, 8, C::SupportDot, false},
          {249, 1, C::SupportDot},
          {261, 1, C::SupportDot}}},
        // Steps 0 and 50 sit at x = 5 and 505: their dots reach x = -1 and 511, so the
        // chart keeps columns 0 and 509 of them.
        {"steps 0 and 50",
         0,
         HighPoints,
         {{0, 111, C::SupportDot},
          {4, 111, C::SupportDot},
          {11, 111, C::SupportSegment},
          {509, 111, C::SupportDot},
          {499, 111, C::SupportDot},
          {498, 111, C::SupportSegment}}},
    };
    for (const Case& c : cases)
        ExpectPixels(Chart(FlatCurve(c.curveValue), c.points), c.pixels, c.name);
}

TEST(CurveChart, PointsAreJoinedInControlOrder) {
    // Points 2 and 3 share step 20, point 4 lies back at step 5.
    const SupportPoints points{{{10, 50}, {20, 50}, {20, 200}, {5, 100}, {30, 150}, {40, 0}}};
    const Surface s = Chart(FlatCurve(0), points);
    for (int y = 111; y <= 411; ++y)
        ASSERT_TRUE(IsRed(s.At(205, y))) << "vertical segment, row " << y;
    // Point 3 (20, 200) at (205, 111) joins point 4 (5, 100) at (55, 311), not point 1.
    EXPECT_TRUE(IsRed(s.At(130, 211)));
    EXPECT_TRUE(IsRed(s.At(55, 311)));
    // Joined by step, point 4 would run to point 1 through (80, 361).
    EXPECT_FALSE(IsRed(s.At(80, 361)));
}

TEST(CurveChart, LastSegmentRunsToEntry115AndIsCutAtTheEdge) {
    CvImage level = FlatCurve(0);
    level.Store(114, 100);
    level.Store(115, 100);
    CvImage falling = level;
    falling.Store(115, 0);

    // From (505, 311) to (515, 311) or to (515, 511): column 509 shows which.
    const Surface flat = Chart(level, HighPoints);
    EXPECT_EQ(flat.At(509, 311), C::Curve);
    const Surface down = Chart(falling, HighPoints);
    EXPECT_NE(down.At(509, 311), C::Curve);
    int greenInLastColumn = 0;
    for (int y = 0; y < down.Height(); ++y)
        if (down.At(509, y) == C::Curve) {
            ++greenInLastColumn;
            EXPECT_GT(y, 311);
            EXPECT_LT(y, 511);
        }
    EXPECT_GT(greenInLastColumn, 0);

    // The preview: from (150, 78) to (153, 78) or to (153, 128), cut after x = 152.
    EXPECT_EQ(Preview(level).At(152, 78), C::Curve);
    const Surface previewDown = Preview(falling);
    EXPECT_NE(previewDown.At(152, 78), C::Curve);
    bool any = false;
    for (int y = 79; y < 128; ++y) any = any || previewDown.At(152, y) == C::Curve;
    EXPECT_TRUE(any);
}

TEST(Preview, RowOf128MinusHalfTheValue) {
    struct Case {
        int value;
        int row;  // 128: below the surface, nothing drawn
    };
    for (Case c : {Case{0, 128}, {1, 128}, {2, 127}, {100, 78}, {201, 28}, {254, 1}, {255, 1}}) {
        const Surface s = Preview(FlatCurve(c.value));
        PixelSet expected;
        if (c.row < 128)
            for (int x = 0; x <= 152; ++x) expected.insert({x, c.row});
        EXPECT_EQ(PixelsOf(s, C::Curve), expected) << "value " << c.value;
        // Only the background besides the curve; row 0 never gets anything else.
        EXPECT_EQ(PixelsOf(s, C::PreviewBackground).size(), 153u * 128u - expected.size());
    }
}

TEST(Preview, SegmentsTowardsRow128StopAtTheEdge) {
    CvImage cv;  // all 0 but step 1
    cv.Store(65, 200);
    const Surface s = Preview(cv);
    // (0, 128) - (3, 28) - (6, 128): two steep lines meeting in (3, 28), drawn on every
    // row down to 127 and no further.
    const PixelSet green = PixelsOf(s, C::Curve);
    EXPECT_TRUE(green.count({3, 28}) && green.count({0, 127}) && green.count({6, 127}));
    std::set<int> rows;
    for (auto [x, y] : green) {
        EXPECT_LE(x, 6);
        EXPECT_GE(y, 28);
        rows.insert(y);
    }
    EXPECT_EQ(rows.size(), 100u);
}

// Bounding box of the red drawing around one support point: the dot and the two
// segments that meet there.
struct Bounds {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

std::vector<Bounds> RedAround(const SupportPoints& points, std::size_t k) {
    auto at = [&](std::size_t i) {
        return std::pair{10 * points[i].step + 5, 511 - 2 * points[i].value};
    };
    const auto [x, y] = at(k);
    std::vector<Bounds> boxes{{x - 6, y - 6, x + 6, y + 6}};
    for (std::size_t n : {k - 1, k + 1}) {
        if (n >= points.size()) continue;  // k - 1 wraps for k = 0
        const auto [nx, ny] = at(n);
        boxes.push_back({std::min(x, nx), std::min(y, ny), std::max(x, nx), std::max(y, ny)});
    }
    return boxes;
}

TEST(CurveChart, ChangingOneValueMovesOnlyItsDotAndSegments) {
    CvImage cv;
    const int curve[] = {0, 10, 30, 60, 100, 140, 180, 210, 230, 250, 255};
    for (int s = 0; s <= 51; ++s) cv.Store(64 + s, curve[std::min(s / 5, 10)]);
    const SupportPoints before{{{0, 5}, {8, 40}, {17, 90}, {26, 150}, {38, 210}, {50, 250}}};
    const Surface original = Chart(cv, before);

    for (std::size_t k = 0; k < before.size(); ++k) {
        SupportPoints after = before;
        after[k].value = (before[k].value + 97) % 256;
        const Surface moved = Chart(cv, after);
        std::vector<Bounds> allowed = RedAround(before, k);
        for (const Bounds& b : RedAround(after, k)) allowed.push_back(b);

        int differing = 0;
        for (int y = 0; y < original.Height(); ++y) {
            for (int x = 0; x < original.Width(); ++x) {
                if (original.At(x, y) == moved.At(x, y)) continue;
                ++differing;
                EXPECT_TRUE(std::any_of(allowed.begin(), allowed.end(),
                                        [&](const Bounds& b) { return b.Holds(x, y); }))
                    << "point " << k + 1 << " changed pixel " << x << "," << y;
            }
        }
        EXPECT_GT(differing, 0) << "point " << k + 1;
        // The green curve stays as it was: it lies over all red.
        EXPECT_EQ(PixelsOf(moved, C::Curve), PixelsOf(original, C::Curve)) << "point " << k + 1;
    }
}

TEST(CurveChart, GreenCurveFollowsTheImageOnly) {
    CvImage cv = FlatCurve(120);
    const Surface before = Chart(cv, HighPoints);
    cv.Store(64 + 30, 121);
    const Surface after = Chart(cv, HighPoints);
    EXPECT_NE(PixelsOf(after, C::Curve), PixelsOf(before, C::Curve));
    // Step 30 at x = 305: its dot moved up by two rows, the neighbours stayed.
    EXPECT_EQ(after.At(305, 267), C::Curve);
    EXPECT_NE(before.At(305, 267), C::Curve);
    EXPECT_EQ(after.At(205, 271), C::Curve);
    EXPECT_EQ(PixelsOf(after, C::SupportDot), PixelsOf(before, C::SupportDot));

    // CV 116 and beyond are not part of the curve.
    CvImage beyond = FlatCurve(120);
    beyond.Store(116, 7);
    beyond.Store(63, 7);
    EXPECT_EQ(PixelsOf(Chart(beyond, HighPoints), C::Curve), PixelsOf(before, C::Curve));
    EXPECT_EQ(PixelsOf(Preview(beyond), C::Curve), PixelsOf(Preview(FlatCurve(120)), C::Curve));
}

// Spin boxes never hold such values, but the drawing must neither overflow nor touch
// anything off the surface.
TEST(CurveChart, OutlandishSupportPointsAreClipped) {
    const SupportPoints wild{{{-2000000000, 2000000000},
                              {2000000000, -2000000000},
                              {25, 100},
                              {0, 0},
                              {50, 255},
                              {2147483647, -2147483647 - 1}}};
    const Surface s = Chart(FlatCurve(0), wild);
    EXPECT_EQ(s.At(250, 311), C::SupportDot);
    EXPECT_TRUE(IsRed(s.At(255, 311)));
    EXPECT_TRUE(PixelsOf(s, White).empty());
}

}  // namespace
