// SPDX-License-Identifier: GPL-3.0-or-later
// The table of meanings and the typed view of a CV image.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(Meanings, TableOfEveryCv) {
    struct Case {
        int cv;
        const char* name;
        CvUnit unit;
        int min, max;
    };
    const Case cases[] = {
        {0, "nicht ausgewertet", CvUnit::Unused, 0, 255},
        {1, "Loknummer, Einer", CvUnit::Digit, 0, 9},
        {2, "Loknummer, Zehner", CvUnit::Digit, 0, 9},
        {3, "Tr\xE4gheit", CvUnit::Plain, 5, 50},
        {4, "PWM-Frequenz", CvUnit::PwmStep, 1, 4},
        {5, "Start mit Lichtmodus", CvUnit::Plain, 1, 4},
        {6, "Lichtmodus 1", CvUnit::LampBits, 0, 255},
        {9, "Lichtmodus 4", CvUnit::LampBits, 0, 255},
        {10, "Funktion 1, Aus (x 10 ms)", CvUnit::TenMs, 0, 255},
        {15, "Funktion 3, Ein (x 10 ms)", CvUnit::TenMs, 0, 255},
        {16, "nicht ausgewertet", CvUnit::Unused, 0, 255},
        {63, "Kopie von CV 64", CvUnit::Copy, 0, 255},
        {64, "Motorkennlinie, Fahrstufe 0", CvUnit::SpeedValue, 0, 255},
        {114, "Motorkennlinie, Fahrstufe 50", CvUnit::SpeedValue, 0, 255},
        {115, "Kopie von CV 114", CvUnit::Copy, 0, 255},
        {118, "Kopie von CV 114", CvUnit::Copy, 0, 255},
        {119, "nicht ausgewertet", CvUnit::Unused, 0, 255},
        {127, "nicht ausgewertet", CvUnit::Unused, 0, 255},
        {128, "nicht ausgewertet", CvUnit::Unused, 0, 255},
        {-1, "nicht ausgewertet", CvUnit::Unused, 0, 255},
    };
    for (const Case& c : cases) {
        const CvMeaning& m = MeaningOfCv(c.cv);
        EXPECT_EQ(m.name, c.name) << c.cv;
        EXPECT_EQ(m.unit, c.unit) << c.cv;
        EXPECT_EQ(m.min, c.min) << c.cv;
        EXPECT_EQ(m.max, c.max) << c.cv;
    }
}

TEST(Meanings, PwmStepsAndNothingFromBeyondTheTable) {
    const std::pair<int, const char*> texts[] = {{0, ""},       {1, "28,8 kHz"}, {2, "3,6 kHz"},
                                                 {3, "450 Hz"}, {4, "112 Hz"},   {5, ""},
                                                 {255, ""},     {-1, ""}};
    for (const auto& [step, text] : texts) EXPECT_EQ(PwmText(step), text) << step;
    EXPECT_DOUBLE_EQ(PwmKilohertz(1), 28.8);
    EXPECT_DOUBLE_EQ(PwmKilohertz(3), 0.45);
    EXPECT_DOUBLE_EQ(PwmKilohertz(5), 0.0);
}

TEST(Settings, DecodeReadsEachFieldFromItsCv) {
    CvImage image;
    image.Store(Cv::LocoUnits, 255);
    image.Store(Cv::LocoTens, 255);
    image.Store(Cv::Inertia, 17);
    image.Store(Cv::Pwm, 2);
    image.Store(Cv::StartLightMode, 3);
    image.Store(Cv::FirstLightMode + 2, 0x81);
    image.Store(Cv::FirstFunctionTime + 3, 200);
    image.Store(Cv::CurveFirst + 50, 99);
    const Settings s = DecodeSettings(image);
    EXPECT_EQ(s.LocoNumber(), 2805);  // unclamped
    EXPECT_EQ(LocoNumber(image), 2805);
    EXPECT_EQ(s.inertia, 17);
    EXPECT_EQ(s.pwm, 2);
    EXPECT_EQ(s.startLightMode, 3);
    EXPECT_EQ(s.lightModes[2], 0x81);
    EXPECT_EQ(s.functions[1].onMs, 2000);
    EXPECT_EQ(s.FunctionTimeMs(3), 2000);
    EXPECT_EQ(s.curve[50], 99);
}

// Decoding and encoding again changes no CV, whatever the image holds.
TEST(Settings, EncodeOfADecodedImageChangesNothing) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        CvImage image;
        for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, static_cast<int>(random() & 0xFF));
        CvImage again = image;
        EncodeSettings(DecodeSettings(image), again);
        for (int cv = 0; cv < CvCount; ++cv) ASSERT_EQ(again.Read(cv), image.Read(cv)) << cv;
    }
}

TEST(Settings, EditsLandInTheirCvsAndOnlyAComputedCurveRefreshesItsCopies) {
    CvImage image;
    image.Store(Cv::CurveCopyLow, 5);
    Settings s = DecodeSettings(image);
    s.SetLocoNumber(48);
    s.SetFunctionTimeMs(5, 120);
    s.curve.front() = 11;
    s.curve.back() = 22;
    EncodeSettings(s, image);
    EXPECT_EQ(image.Read(Cv::LocoUnits), 8);
    EXPECT_EQ(image.Read(Cv::LocoTens), 4);
    EXPECT_EQ(image.Read(Cv::FirstFunctionTime + 5), 12);
    EXPECT_EQ(image.Read(Cv::CurveCopyLow), 5);
    EXPECT_EQ(image.Read(Cv::CurveEnd), 0);
    EncodeSettings(s, image, CurveCopies::Refresh);
    EXPECT_EQ(image.Read(Cv::CurveCopyLow), 11);
    for (int cv = Cv::CurveEnd; cv <= Cv::CurveCopyLast; ++cv) EXPECT_EQ(image.Read(cv), 22) << cv;
}

}  // namespace
