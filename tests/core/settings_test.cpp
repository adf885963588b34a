// SPDX-License-Identifier: GPL-3.0-or-later
// The table of meanings and the typed view of a CV image.
#include "core/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The example CV list of the user guide (docs/beispiel-cv-liste.txt), written out: loco 47
// in CV 0 to 15, the motor curve in CV 64 to 114 with its ends copied to CV 63 and 115 to
// 118, and 0 in every other CV.
CvImage ExampleList() {
    const int head[] = {0, 7, 4, 20, 2, 1, 130, 40, 170, 85, 50, 25, 100, 100, 10, 200};
    const int curve[] = {0,   2,   5,   7,   10,  12,  15,  17,  20,  22,  25,  27,  30,
                         32,  35,  37,  40,  42,  45,  47,  50,  56,  62,  68,  75,  81,
                         87,  93,  100, 107, 114, 121, 128, 135, 142, 150, 157, 164, 171,
                         178, 185, 192, 200, 206, 213, 220, 227, 234, 241, 248, 255};
    CvImage image;
    for (int cv = 0; cv < 16; ++cv) image.Store(cv, head[cv]);
    for (int step = 0; step < 51; ++step) image.Store(64 + step, curve[step]);
    for (int cv = 115; cv <= 118; ++cv) image.Store(cv, 255);
    return image;
}

TEST(Meanings, NamesAsTheWindowAndTheReportsShowThem) {
    const std::pair<int, const char*> names[] = {
        {0, "nicht ausgewertet"},
        {1, "Loknummer, Einer"},
        {2, "Loknummer, Zehner"},
        {3, "Trägheit"},
        {4, "PWM-Frequenz"},
        {5, "Start mit Lichtmodus"},
        {6, "Lichtmodus 1"},
        {9, "Lichtmodus 4"},
        {10, "Funktion 1, Aus (x 10 ms)"},
        {15, "Funktion 3, Ein (x 10 ms)"},
        {16, "nicht ausgewertet"},
        {63, "Kopie von CV 64"},
        {64, "Motorkennlinie, Fahrstufe 0"},
        {114, "Motorkennlinie, Fahrstufe 50"},
        {115, "Kopie von CV 114"},
        {118, "Kopie von CV 114"},
        {119, "nicht ausgewertet"},
        {127, "nicht ausgewertet"},
        {128, "nicht ausgewertet"},
        {-1, "nicht ausgewertet"},
    };
    for (const auto& [cv, name] : names) {
        EXPECT_EQ(MeaningOfCv(cv).name, name) << cv;
        EXPECT_EQ(CvMeaningName(cv), name) << cv;
    }
}

// Every CV with a meaning lies in exactly one section and every CV without one in none;
// the sections are the ranges a user names them by, and their names match in any case.
TEST(Sections, EachCvWithAMeaningIsInExactlyOne) {
    std::vector<int> expected(CvCount, -1);
    const auto range = [&](int first, int last, int section) {
        for (int cv = first; cv <= last; ++cv) expected[static_cast<std::size_t>(cv)] = section;
    };
    range(1, 2, 0);
    range(3, 4, 1);
    range(63, 118, 1);
    range(5, 9, 2);
    range(10, 15, 3);
    for (int cv = 0; cv < CvCount; ++cv) {
        int inSections = 0;
        int found = -1;
        for (int k = 0; k < SectionCount; ++k) {
            const std::vector<int> cvs = SectionCvs(kSections[static_cast<std::size_t>(k)]);
            if (std::find(cvs.begin(), cvs.end(), cv) != cvs.end()) {
                ++inSections;
                found = k;
            }
        }
        const bool meaningful = MeaningOfCv(cv).unit != CvUnit::Unused;
        EXPECT_EQ(inSections, meaningful ? 1 : 0) << "CV " << cv;
        EXPECT_EQ(found, expected[static_cast<std::size_t>(cv)]) << "CV " << cv;
    }
    EXPECT_TRUE(SectionCvs(Section::None).empty());

    const std::pair<const char*, Section> names[] = {
        {"Loknummer", Section::LocoNumber},  {"loknummer", Section::LocoNumber},
        {"Fahrverhalten", Section::Driving}, {"FAHRVERHALTEN", Section::Driving},
        {"licht", Section::Light},           {"Funktionen", Section::Functions},
        {"funktion", Section::None},         {"", Section::None},
        {"Licht ", Section::None},
    };
    for (const auto& [name, section] : names) EXPECT_EQ(SectionNamed(name), section) << name;
    EXPECT_EQ(SectionNamesText(), "Loknummer, Fahrverhalten, Licht, Funktionen");
}

// The unit a CV has in the typed view: which field its value lands in, and as what. A CV
// the typed view does not read has none.
CvUnit UnitWhereDecodeReads(int cv) {
    CvImage image;
    image.Store(cv, 3);
    const ControllerSettings s = DecodeSettings(image);
    if (s.LocoNumber() != 0) return CvUnit::Digit;
    if (s.inertia != 0 || s.startLightMode != 0) return CvUnit::Plain;
    if (s.pwm != 0) return CvUnit::PwmStep;
    for (const int bits : s.lightModes)
        if (bits != 0) return CvUnit::LampBits;
    for (int i = 0; i < FunctionTimeCount; ++i)
        if (s.FunctionTimeMs(i) == 30) return CvUnit::TenMs;
    for (const int value : s.curve)
        if (value != 0) return CvUnit::SpeedValue;
    return CvUnit::Unused;
}

// The table's unit of every CV is the one the typed view reads it as; the copies of the
// curve's ends are not read, and a CV beyond the image has no unit.
TEST(Meanings, EachCvsUnitIsHowTheTypedViewReadsIt) {
    for (int cv = 0; cv < CvCount; ++cv) {
        const CvUnit unit = MeaningOfCv(cv).unit;
        EXPECT_EQ(unit == CvUnit::Copy ? CvUnit::Unused : unit, UnitWhereDecodeReads(cv)) << cv;
    }
    EXPECT_EQ(MeaningOfCv(128).unit, CvUnit::Unused);
    EXPECT_EQ(MeaningOfCv(-1).unit, CvUnit::Unused);
}

// A copy holds what a computed curve puts there: the value of the CV its name names.
TEST(Meanings, ACopyGetsTheValueOfTheCvItsNameNames) {
    ControllerSettings s;
    for (int step = 0; step < CurveStepCount; ++step)
        s.curve[static_cast<std::size_t>(step)] = 100 + step;
    CvImage image;
    EncodeSettings(s, image, CurveCopies::Refresh);
    const std::string prefix = "Kopie von CV ";
    std::vector<int> copies;
    for (int cv = 0; cv < CvCount; ++cv) {
        const CvMeaning& m = MeaningOfCv(cv);
        if (m.unit != CvUnit::Copy) continue;
        copies.push_back(cv);
        ASSERT_EQ(m.name.rfind(prefix, 0), 0u) << cv;
        EXPECT_EQ(image.Read(cv), image.Read(std::stoi(m.name.substr(prefix.size())))) << cv;
    }
    EXPECT_EQ(copies, std::vector<int>({63, 115, 116, 117, 118}));
}

// The range a user may set: the loco number 0 to 99 in its two digits and the inertia 5 to
// 50, as the guide says; exactly the PWM steps that have a frequency and the light modes
// there are; any byte elsewhere, beyond the image too.
TEST(Meanings, RangesAreWhatTheControllerTakes) {
    const CvMeaning& units = MeaningOfCv(Cv::LocoUnits);
    const CvMeaning& tens = MeaningOfCv(Cv::LocoTens);
    EXPECT_EQ(10 * tens.min + units.min, 0);
    EXPECT_EQ(10 * tens.max + units.max, 99);
    for (int number = 0; number <= 99; ++number) {
        ControllerSettings s;
        s.SetLocoNumber(number);
        EXPECT_TRUE(units.min <= s.locoUnits && s.locoUnits <= units.max) << number;
        EXPECT_TRUE(tens.min <= s.locoTens && s.locoTens <= tens.max) << number;
    }
    EXPECT_EQ(MeaningOfCv(Cv::Inertia).min, 5);
    EXPECT_EQ(MeaningOfCv(Cv::Inertia).max, 50);
    const CvMeaning& pwm = MeaningOfCv(Cv::Pwm);
    const CvMeaning& start = MeaningOfCv(Cv::StartLightMode);
    for (int n = -1; n <= 6; ++n) {
        EXPECT_EQ(pwm.min <= n && n <= pwm.max, !PwmText(n).empty()) << n;
        EXPECT_EQ(start.min <= n && n <= start.max, !LightModeTitle(n - 1).empty()) << n;
    }
    for (int cv = -1; cv <= CvCount; ++cv) {
        if (cv >= Cv::LocoUnits && cv <= Cv::StartLightMode) continue;
        EXPECT_EQ(MeaningOfCv(cv).min, 0) << cv;
        EXPECT_EQ(MeaningOfCv(cv).max, 255) << cv;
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

TEST(ControllerSettings, DecodeReadsEachFieldFromItsCv) {
    CvImage image;
    image.Store(Cv::LocoUnits, 255);
    image.Store(Cv::LocoTens, 255);
    image.Store(Cv::Inertia, 17);
    image.Store(Cv::Pwm, 2);
    image.Store(Cv::StartLightMode, 3);
    image.Store(Cv::FirstLightMode + 2, 0x81);
    image.Store(Cv::FirstFunctionTime + 3, 200);
    image.Store(Cv::CurveFirst + 50, 99);
    const ControllerSettings s = DecodeSettings(image);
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

// The guide's example list: each value lies in its CV's range, and the typed view reads
// loco 47 with the settings the guide's pictures show.
TEST(ControllerSettings, TheExampleListReadsAsItsLoco) {
    const CvImage example = ExampleList();
    for (int cv = 0; cv < CvCount; ++cv) {
        EXPECT_GE(example.Read(cv), MeaningOfCv(cv).min) << cv;
        EXPECT_LE(example.Read(cv), MeaningOfCv(cv).max) << cv;
    }
    const ControllerSettings s = DecodeSettings(example);
    EXPECT_EQ(s.LocoNumber(), 47);
    EXPECT_EQ(s.inertia, 20);
    EXPECT_EQ(PwmText(s.pwm), "3,6 kHz");
    EXPECT_EQ(LightModeTitle(s.startLightMode - 1), "Lichtmodus 1 (Taste 8, Schalter nach vorn)");
    // 130, 40, 170 and 85: bit 7 is the white lamp at the left end, bit 0 the red one at the
    // right end.
    EXPECT_EQ(LitLampsText(s.lightModes[0]), "W links, W rechts");
    EXPECT_EQ(LitLampsText(s.lightModes[1]), "W Mitte links, W Mitte rechts");
    EXPECT_EQ(LitLampsText(s.lightModes[2]), "W links, W Mitte links, W Mitte rechts, W rechts");
    EXPECT_EQ(LitLampsText(s.lightModes[3]), "R links, R Mitte links, R Mitte rechts, R rechts");
    EXPECT_EQ(LitLampsText(0), "keine Lampe");
    const int ms[] = {500, 250, 1000, 1000, 100, 2000};
    for (int i = 0; i < FunctionTimeCount; ++i) EXPECT_EQ(s.FunctionTimeMs(i), ms[i]) << i;
    EXPECT_EQ(s.curve.front(), 0);
    EXPECT_EQ(s.curve[20], 50);
    EXPECT_EQ(s.curve.back(), 255);
    // Its copies already hold the curve's ends: refreshing them changes no CV.
    CvImage again = example;
    EncodeSettings(s, again, CurveCopies::Refresh);
    for (int cv = 0; cv < CvCount; ++cv) EXPECT_EQ(again.Read(cv), example.Read(cv)) << cv;
}

// Decoding and encoding again changes no CV, whatever the image holds.
TEST(ControllerSettings, EncodeOfADecodedImageChangesNothing) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        CvImage image;
        for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, static_cast<int>(random() & 0xFF));
        CvImage again = image;
        EncodeSettings(DecodeSettings(image), again);
        for (int cv = 0; cv < CvCount; ++cv) ASSERT_EQ(again.Read(cv), image.Read(cv)) << cv;
    }
}

// The window encodes all its settings on every edit: only the CVs an edit changed may
// become known, or one edit of the inertia would pass the start image's curve off as read.
TEST(ControllerSettings, AnEditMakesKnownOnlyTheCvsItChanges) {
    CvImage image;
    ControllerSettings s = DecodeSettings(image);
    s.inertia = 30;
    s.curve[10] = 0;  // the value it already holds: no edit
    EncodeSettings(s, image, CurveCopies::Refresh);
    std::bitset<CvCount> expected;
    expected.set(Cv::Inertia);
    EXPECT_EQ(image.KnownCvs(), expected);
    // A known CV stays known whatever it is set to.
    s.inertia = 0;
    EncodeSettings(s, image);
    EXPECT_TRUE(image.Known(Cv::Inertia));
    EXPECT_EQ(image.Read(Cv::Inertia), 0);
}

TEST(ControllerSettings, EditsLandInTheirCvsAndOnlyAComputedCurveRefreshesItsCopies) {
    CvImage image;
    image.Store(Cv::CurveCopyLow, 5);
    ControllerSettings s = DecodeSettings(image);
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
