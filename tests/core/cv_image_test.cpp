// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/cv_image.h"

#include <gtest/gtest.h>

#include "core/parameter_tables.h"

namespace {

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
    image.Store(128, 9);
    image.Store(-1, 9);
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(image.Read(i), 0);
    EXPECT_EQ(image.Read(128), 0);
}

TEST(ParameterTables, PwmTextAndPortNames) {
    EXPECT_EQ(PwmText(0), "");
    EXPECT_EQ(PwmText(1), "28,8 kHz");
    EXPECT_EQ(PwmText(2), "3,6 kHz");
    EXPECT_EQ(PwmText(3), "450 Hz");
    EXPECT_EQ(PwmText(4), "112 Hz");
    EXPECT_EQ(PwmText(5), "");
    EXPECT_EQ(PwmText(255), "");
    EXPECT_EQ(PortNames(0), "COM1");
    EXPECT_EQ(PortNames(3), "COM4");
    EXPECT_EQ(PortNames(4), "");
}

TEST(ParameterTables, LocoNumberIsUnclamped) {
    CvImage image;
    EXPECT_EQ(LocoNumber(image), 0);
    image.Store(Cv::LocoUnits, 3);
    image.Store(Cv::LocoTens, 25);
    EXPECT_EQ(LocoNumber(image), 253);
    image.Store(Cv::LocoUnits, 255);
    image.Store(Cv::LocoTens, 255);
    EXPECT_EQ(LocoNumber(image), 2805);
}

}  // namespace
