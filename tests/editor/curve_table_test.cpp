// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "editor/curve.h"

namespace {

constexpr int kSentinel = 0xAA;

CvImage SentinelImage() {
    CvImage image;
    for (int i = 0; i < CvCount; ++i) image.Store(i, kSentinel);
    return image;
}

std::vector<int> Table(const CvImage& image) {
    std::vector<int> t;
    for (int s = 0; s < CurveStepCount; ++s) t.push_back(image.Read(64 + s));
    return t;
}

// The computation touches CV 63..118 and nothing else.
void ExpectCopiesAndNothingElse(const CvImage& image) {
    EXPECT_EQ(image.Read(63), image.Read(64));
    for (int cv = 115; cv <= 118; ++cv) EXPECT_EQ(image.Read(cv), image.Read(114)) << "CV " << cv;
    for (int cv = 0; cv < 63; ++cv) EXPECT_EQ(image.Read(cv), kSentinel) << "CV " << cv;
    for (int cv = 119; cv < CvCount; ++cv) EXPECT_EQ(image.Read(cv), kSentinel) << "CV " << cv;
}

TEST(ComputeCurveTable, EvenlyFallingPoints) {
    CvImage image = SentinelImage();
    ComputeCurveTable(image, {50, 42, 35, 28, 20, 0}, {255, 200, 150, 100, 50, 0});
    const std::vector<int> expected = {
        0,   2,   5,   7,   10,  12,  15,  17,  20,  22,  25,  27,  30,  32,  35,  37,  40,
        42,  45,  47,  50,  56,  62,  68,  75,  81,  87,  93,  100, 107, 114, 121, 128, 135,
        142, 150, 157, 164, 171, 178, 185, 192, 200, 206, 213, 220, 227, 234, 241, 248, 255};
    EXPECT_EQ(Table(image), expected);
    EXPECT_EQ(image.Read(63), 0);
    EXPECT_EQ(image.Read(115), 255);
    ExpectCopiesAndNothingElse(image);
}

TEST(ComputeCurveTable, ProductShortOfDyTruncatesOneOffThePoint) {
    // 61 / 7 * 7 is 60.99999999999999 in double precision: the point (35, 61) is stored
    // as 60, and the falling segment after it leaves (42, 0) as 1.
    CvImage image = SentinelImage();
    ComputeCurveTable(image, {50, 42, 35, 28, 20, 0}, {0, 0, 61, 0, 0, 0});
    std::vector<int> expected(CurveStepCount, 0);
    const std::vector<int> middle = {0, 8, 17, 26, 34, 43, 52, 60, 53, 44, 35, 27, 18, 9, 1};
    for (std::size_t i = 0; i < middle.size(); ++i) expected[28 + i] = middle[i];
    EXPECT_EQ(Table(image), expected);
    ExpectCopiesAndNothingElse(image);
}

TEST(ComputeCurveTable, EqualValuesGiveAFlatTable) {
    CvImage image = SentinelImage();
    ComputeCurveTable(image, {50, 42, 35, 28, 20, 0}, {200, 200, 200, 200, 200, 200});
    for (int cv = 63; cv <= 118; ++cv) EXPECT_EQ(image.Read(cv), 200) << "CV " << cv;
    ExpectCopiesAndNothingElse(image);
}

TEST(ComputeCurveTable, BackwardSegmentWritesNothingAndLaterSegmentWins) {
    // Point 1 at step 30 lies below point 2 at step 35: segment 1-2 is skipped, segment
    // 0-1 writes 30..50, then segment 2-3 writes 28..35 over it. Slopes are whole numbers
    // so every entry is exact.
    CvImage image = SentinelImage();
    ComputeCurveTable(image, {50, 30, 35, 28, 20, 0}, {250, 50, 130, 60, 20, 0});
    std::vector<int> expected(CurveStepCount);
    for (int s = 0; s <= 20; ++s) expected[s] = s;                    // segment 4-5
    for (int s = 21; s <= 28; ++s) expected[s] = 20 + 5 * (s - 20);   // segment 3-4
    for (int s = 29; s <= 35; ++s) expected[s] = 60 + 10 * (s - 28);  // segment 2-3
    for (int s = 36; s <= 50; ++s) expected[s] = 50 + 10 * (s - 30);  // segment 0-1
    EXPECT_EQ(Table(image), expected);
    EXPECT_EQ(image.Read(64 + 30), 80) << "segment 0-1 wrote 50 here first; segment 2-3 must win";
    ExpectCopiesAndNothingElse(image);
}

TEST(ComputeCurveTable, ZeroWidthSegmentWritesItsSecondValue) {
    // The last two points both on step 0: the zero-width segment is the last write there,
    // so CV 64 holds point 5's value, not the 77 that segment 3-4 wrote before it.
    CvImage last = SentinelImage();
    ComputeCurveTable(last, {50, 42, 35, 28, 0, 0}, {255, 200, 150, 100, 77, 9});
    EXPECT_EQ(last.Read(64), 9);
    EXPECT_EQ(last.Read(63), 9);
    EXPECT_EQ(last.Read(65), 77);  // step 1 is segment 3-4: 77 + trunc(23 / 28)
    ExpectCopiesAndNothingElse(last);

    // Points 1 and 2 both on step 35: the segment after them overwrites step 35 with its
    // own end, exactly point 2's value when the slope is exact, never point 1's.
    CvImage middle = SentinelImage();
    ComputeCurveTable(middle, {50, 35, 35, 28, 20, 0}, {255, 100, 200, 60, 20, 0});
    EXPECT_EQ(middle.Read(64 + 35), 200);
    EXPECT_EQ(middle.Read(64 + 36), 110);  // 100 + trunc(155 / 15)
    EXPECT_EQ(middle.Read(64 + 28), 60);
    ExpectCopiesAndNothingElse(middle);
}

TEST(ComputeCurveTable, StepsBeyondTheTableWriteOnlyInsideIt) {
    // The spin boxes never give such steps; the computation still stays within CV 63..118.
    CvImage image = SentinelImage();
    ComputeCurveTable(image, {200, 60, 25, 25, -10, -40}, {255, 0, 100, 100, 0, 0});
    ExpectCopiesAndNothingElse(image);
}

}  // namespace

namespace {

using Points = std::array<int, SupportPointCount>;

// "Gerade": the inner points on the line through the ends, worked out by hand; the ends and
// the steps stay.
TEST(CurveTools, StraightPutsTheInnerPointsOnTheLineBetweenTheEnds) {
    struct Case {
        Points steps, values, straight;
    };
    const Case cases[] = {
        // 0 at step 0, 255 at step 50: 5.1 per step; 42 * 5.1 = 214.2, 35 * 5.1 = 178.5
        // (rounded up), 28 * 5.1 = 142.8, 20 * 5.1 = 102.
        {{50, 42, 35, 28, 20, 0}, {255, 3, 99, 0, 250, 0}, {255, 214, 179, 143, 102, 0}},
        // Falling from 200 to 100: 2 per step down from 200 at step 50.
        {{50, 40, 30, 20, 10, 0}, {100, 0, 0, 0, 0, 200}, {100, 120, 140, 160, 180, 200}},
        // Points off their usual steps, one on an end's step.
        {{50, 50, 25, 1, 0, 0}, {60, 1, 2, 3, 4, 10}, {60, 60, 35, 11, 10, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(StraightValues(c.steps, c.values), c.straight);
}

// "Enden angleichen": new ends, the inner points where they stood between the old ones.
TEST(CurveTools, MatchedEndsScaleTheInnerPoints) {
    struct Case {
        Points values;
        int low, top;
        Points matched;
    };
    const Points steps = {50, 42, 35, 28, 20, 0};
    const Case cases[] = {
        // Twice the span from the same low end: each inner point twice as high.
        {{100, 80, 60, 40, 20, 0}, 0, 200, {200, 160, 120, 80, 40, 0}},
        // From 10..210 to 30..130: half the span, 30 up: (v - 10) / 2 + 30.
        {{210, 150, 111, 50, 10, 10}, 30, 130, {130, 100, 81, 50, 30, 30}},
        // A curve falling towards the top keeps falling.
        {{0, 25, 50, 75, 100, 100}, 50, 0, {0, 13, 25, 38, 50, 50}},
        // Equal old ends: the shape rides on the new line (0 at step 0 to 100 at step 50).
        {{40, 60, 40, 20, 40, 40}, 0, 100, {100, 104, 70, 36, 40, 0}},
        // Never beyond 0..255.
        {{100, 250, 50, 0, 10, 50}, 50, 255, {255, 255, 50, 0, 0, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchedEndValues(steps, c.values, c.low, c.top), c.matched) << c.low << c.top;
}

}  // namespace
