// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/light_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/raster.h"

namespace {

namespace L = LightColour;
constexpr int Width = 165, Height = 112;

Surface Picture(LightPictureVariant variant) {
    Surface s(Width, Height, Rgb{1, 2, 3});
    DrawLightModePicture(s, variant);
    return s;
}

struct Pixel {
    int x, y;
    Rgb colour;
    bool is = true;  // false: any other colour
};

void ExpectPixels(const Surface& s, const std::vector<Pixel>& pixels, const std::string& what) {
    for (const Pixel& p : pixels) {
        if (p.is)
            EXPECT_EQ(s.At(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
        else
            EXPECT_NE(s.At(p.x, p.y), p.colour) << what << " at " << p.x << "," << p.y;
    }
}

TEST(LightPicture, OnlyItsFourColoursAndNothingOutsideTheImage) {
    for (LightPictureVariant image : {LightPictureVariant::A, LightPictureVariant::B}) {
        // A surface larger than the image shows whether anything spills over.
        constexpr Rgb Sentinel{7, 8, 9};
        Surface s(Width + 40, Height + 40, Sentinel);
        DrawLightModePicture(s, image);
        for (int y = 0; y < s.Height(); ++y) {
            for (int x = 0; x < s.Width(); ++x) {
                const Rgb c = s.At(x, y);
                if (x >= Width || y >= Height) {
                    ASSERT_EQ(c, Sentinel)
                        << (image == LightPictureVariant::A ? "A" : "B") << " at " << x << "," << y;
                } else {
                    ASSERT_TRUE(c == L::Paper || c == L::Black || c == L::Red || c == L::Grey)
                        << (image == LightPictureVariant::A ? "A" : "B") << " at " << x << "," << y;
                }
            }
        }
        // The corners are paper: every shape lies inside.
        ExpectPixels(
            s, {{0, 0, L::Paper}, {164, 0, L::Paper}, {0, 111, L::Paper}, {164, 111, L::Paper}},
            "corners");
    }
}

TEST(LightPicture, BodyIsOutlinedAfterTheFilledBackground) {
    const Surface s = Picture(LightPictureVariant::A);
    ExpectPixels(s,
                 {// Boiler (20, 45, 80, 30): outline black, inside paper.
                  {20, 50, L::Black},
                  {99, 50, L::Black},
                  {95, 45, L::Black},
                  {95, 74, L::Black},
                  {95, 50, L::Paper},
                  {21, 46, L::Paper},
                  // Cab (100, 25, 45, 50): inside paper between window and door.
                  {110, 60, L::Paper},
                  {100, 60, L::Black},
                  {144, 30, L::Black},
                  // Chimney and its inside.
                  {25, 30, L::Black},
                  {34, 30, L::Black},
                  {30, 30, L::Paper},
                  {30, 20, L::Black},
                  // Door window (127, 32, 11, 18) inside the door (125, 30, 15, 45).
                  {127, 40, L::Black},
                  {137, 49, L::Black},
                  {126, 40, L::Paper},
                  {132, 40, L::Paper},
                  // Post below the cab and the cylinder.
                  {140, 94, L::Black},
                  {142, 94, L::Black},
                  {142, 90, L::Paper},
                  {21, 94, L::Black},
                  {30, 80, L::Paper}},
                 "body");
}

TEST(LightPicture, RoofAndBufferBeamsAreSolid) {
    for (LightPictureVariant image : {LightPictureVariant::A, LightPictureVariant::B}) {
        const Surface s = Picture(image);
        // The roof (90, 24, 65, 2) is two full rows; the lower one is also the cab's top.
        for (int x = 90; x <= 154; ++x) {
            EXPECT_EQ(s.At(x, 24), L::Black) << x;
            EXPECT_EQ(s.At(x, 25), L::Black) << x;
            EXPECT_EQ(s.At(x, 23), L::Paper) << x;
        }
        // The beams (11, 70, 2, 19) and (153, 70, 2, 19) are two full columns each.
        for (int y = 70; y <= 88; ++y) {
            for (int x : {11, 12, 153, 154}) EXPECT_EQ(s.At(x, y), L::Black) << x << "," << y;
        }
        for (int x : {11, 12, 153, 154}) {
            EXPECT_EQ(s.At(x, 69), L::Paper) << x;
            EXPECT_EQ(s.At(x, 89), L::Paper) << x;
        }
    }
}

TEST(LightPicture, TenRoundedSpokesPerWheel) {
    // Inside the rim (radius 13) nothing else is red, so the red pixels there must be
    // exactly the ten lines from the centre to these rounded end offsets.
    const std::pair<int, int> ends[] = {{12, 0},  {10, 7},   {4, 11},   {-4, 11}, {-10, 7},
                                        {-12, 0}, {-10, -7}, {-4, -11}, {4, -11}, {10, -7}};
    for (LightPictureVariant image : {LightPictureVariant::A, LightPictureVariant::B}) {
        const Surface s = Picture(image);
        for (int xc : {60, 90, 120}) {
            Surface expected(Width, Height);
            Painter painter(expected);
            for (auto [dx, dy] : ends) painter.Line(xc, 90, xc + dx, 90 + dy, L::Red);
            for (int dy = -12; dy <= 12; ++dy) {
                for (int dx = -12; dx <= 12; ++dx) {
                    if (dx * dx + dy * dy > 156) continue;  // the rim starts beyond 12.5
                    const int x = xc + dx, y = 90 + dy;
                    EXPECT_EQ(s.At(x, y) == L::Red, expected.At(x, y) == L::Red)
                        << "wheel " << xc << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(LightPicture, LaterShapesCrossEarlierOnes) {
    const Surface s = Picture(LightPictureVariant::B);
    ExpectPixels(s,
                 {// The wheel rims are red, and the coupling rod crosses them in black.
                  {60, 77, L::Red},
                  {73, 90, L::Red},
                  {75, 98, L::Black},
                  {100, 98, L::Black},
                  // The spoke towards (64, 101) crosses the coupling rod in red.
                  {63, 98, L::Red},
                  // Hub and crank pin outlines, then the arrow shaft over the boiler.
                  {62, 90, L::Red},
                  {60, 88, L::Black},
                  {60, 100, L::Black},
                  {60, 60, L::Red},
                  {30, 60, L::Red},
                  {90, 60, L::Red},
                  {91, 60, L::Red, false}},
                 "crossings");
}

TEST(LightPicture, EndingsOfBothVariants) {
    struct Case {
        LightPictureVariant image;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {LightPictureVariant::A,
         {// Arrow head at the chimney end of the shaft.
          {40, 55, L::Red},
          {40, 65, L::Red},
          {34, 58, L::Red},
          {34, 62, L::Red},
          {80, 55, L::Red, false},
          {80, 65, L::Red, false},
          // Small puff (33, 15, 2), large puff (40, 7, 5): outlines around paper.
          {31, 15, L::Grey},
          {35, 15, L::Grey},
          {33, 13, L::Grey},
          {33, 17, L::Grey},
          {33, 15, L::Paper},
          {35, 7, L::Grey},
          {45, 7, L::Grey},
          {40, 2, L::Grey},
          {40, 12, L::Grey},
          {40, 7, L::Paper},
          {40, 1, L::Paper},
          {40, 13, L::Paper},
          {25, 15, L::Grey, false},
          {15, 7, L::Grey, false}}},
        {LightPictureVariant::B,
         {{80, 55, L::Red},         {80, 65, L::Red},        {86, 58, L::Red},
          {86, 62, L::Red},         {40, 55, L::Red, false}, {40, 65, L::Red, false},
          {25, 15, L::Grey},        {29, 15, L::Grey},       {27, 13, L::Grey},
          {27, 17, L::Grey},        {27, 15, L::Paper},      {15, 7, L::Grey},
          {25, 7, L::Grey},         {20, 2, L::Grey},        {20, 12, L::Grey},
          {20, 7, L::Paper},        {20, 1, L::Paper},       {20, 13, L::Paper},
          {35, 15, L::Grey, false}, {45, 7, L::Grey, false}}},
    };
    for (const Case& c : cases)
        ExpectPixels(Picture(c.image), c.pixels, c.image == LightPictureVariant::A ? "A" : "B");
}

TEST(LightPicture, VariantsDifferOnlyInTheEnding) {
    const Surface a = Picture(LightPictureVariant::A), b = Picture(LightPictureVariant::B);
    int differing = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (a.At(x, y) == b.At(x, y)) continue;
            ++differing;
            const bool smoke = y <= 17 && x >= 15 && x <= 45;
            const bool head = y >= 55 && y <= 65 && ((x >= 30 && x <= 40) || (x >= 80 && x <= 90));
            EXPECT_TRUE(smoke || head) << x << "," << y;
        }
    }
    EXPECT_GT(differing, 0);
}

}  // namespace
