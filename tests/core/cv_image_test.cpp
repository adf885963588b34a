// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cv_image.h"

#include <gtest/gtest.h>

namespace {

// Each stored value keeps only its low eight bits: 300 is 256 + 44 and reads back as 44, and -1
// reads back as 255.
TEST(CvImage, StartsAtZeroAndKeepsLowEightBits) {
    CvImage image;
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(image.Read(i), 0);
    image.Store(5, 300);
    EXPECT_EQ(image.Read(5), 44);
    image.Store(6, -1);
    EXPECT_EQ(image.Read(6), 255);
    image.Store(127, 256 + 7);
    EXPECT_EQ(image.Read(127), 7);
}

TEST(CvImage, IndicesOutsideTheImageTouchNothing) {
    CvImage image;
    // Index 128 and index -1 are outside the image, so these stores change no CV, and reading
    // index 128 gives 0.
    image.Store(128, 9);
    image.Store(-1, 9);
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(image.Read(i), 0);
    EXPECT_EQ(image.Read(128), 0);
}

}  // namespace
