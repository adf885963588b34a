// SPDX-License-Identifier: GPL-3.0-or-later
// The differences as a user reads them, in the window and from ravelta-cli alike.
#include "tasks/difference_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const DifferenceSides kWindow{"Fenster", "Lokfahrtregler", "unbekannt", "nicht lesbar"};

std::vector<CvDifference> Of(const CvImage& first, const CvImage& second) {
    return Differences(first, std::bitset<CvCount>().set(), second, std::bitset<CvCount>().set());
}

// Each kind of setting in its own words, one line each, from a single differing CV.
TEST(DifferenceWords, EachSettingInTheWordsOfItsUnit) {
    struct Case {
        int cv;
        int first, second;
        const char* line;
    };
    const Case cases[] = {
        {Cv::Inertia, 30, 35, "Trägheit: Fenster 30, Lokfahrtregler 35"},
        {Cv::Pwm, 1, 2, "PWM-Frequenz: Fenster 28,8 kHz, Lokfahrtregler 3,6 kHz"},
        {Cv::Pwm, 0, 4, "PWM-Frequenz: Fenster Stufe 0 (ungültig), Lokfahrtregler 112 Hz"},
        {Cv::LocoUnits, 1, 7, "Loknummer, Einer: Fenster 1, Lokfahrtregler 7"},
        {Cv::StartLightMode, 1, 3, "Start mit Lichtmodus: Fenster 1, Lokfahrtregler 3"},
        {Cv::FirstFunctionTime, 201, 150,
         "Funktion 1, Aus: Fenster 2010 ms, Lokfahrtregler 1500 ms"},
        {Cv::FirstFunctionTime + 5, 0, 1, "Funktion 3, Ein: Fenster 0 ms, Lokfahrtregler 10 ms"},
        // Bit 7 is the white lamp at the chimney end, bit 4 the red one at the cab end, of
        // the loco going chimney first.
        {Cv::FirstLightMode + 1, 0x90, 0x80,
         "Lichtmodus 2: Fenster vorn weiß, hinten rot; Lokfahrtregler vorn weiß"},
        // The second picture is the loco going cab first; its chimney end is still "vorn":
        // bit 1 is the white lamp at its cab end, bit 3 the one at its chimney end.
        {Cv::FirstLightMode, 0xC2, 0x00,
         "Lichtmodus 1: Fenster vorn weiß und rot, rückwärts hinten weiß; Lokfahrtregler keine "
         "Lampe"},
        {Cv::FirstLightMode + 3, 0x01, 0x08,
         "Lichtmodus 4: Fenster rückwärts hinten rot; Lokfahrtregler rückwärts vorn weiß"},
        {20, 3, 4, "CV 20: Fenster 3, Lokfahrtregler 4"},
    };
    for (const Case& c : cases) {
        CvImage first, second;
        first.Store(c.cv, c.first);
        second.Store(c.cv, c.second);
        const std::vector<DifferenceGroup> groups = GroupedDifferences(Of(first, second), kWindow);
        ASSERT_EQ(groups.size(), 1u) << c.line;
        EXPECT_EQ(groups[0].text, c.line);
        EXPECT_EQ(groups[0].cvs, std::vector<int>{c.cv});
        EXPECT_EQ(groups[0].section, MeaningOfCv(c.cv).section) << c.line;
    }
}

// The whole curve in one line among the others, in the order of the first CV of each;
// the CV lines name every CV.
TEST(DifferenceWords, TheCurveInOneLineAndEachCvOnRequest) {
    CvImage a, b;
    for (int step = 0; step < CurveStepCount; ++step) {
        a.Store(Cv::CurveFirst + step, 4 * step);
        // 35 steps differ (15 to 50 but 23), by up to 12, first so at step 35.
        b.Store(Cv::CurveFirst + step, 4 * step + (step >= 15 ? std::min(step - 23, 12) : 0));
    }
    b.Store(Cv::CurveCopyLow, 9);  // a copy whose own step agrees
    a.Store(Cv::Inertia, 20);
    b.Store(Cv::Inertia, 30);
    b.Store(120, 1);
    const std::vector<CvDifference> differences = Of(a, b);
    int steps = 0;
    for (const CvDifference& d : differences) steps += d.cv >= 64 && d.cv <= 114;
    ASSERT_EQ(steps, 35);
    const DifferenceSides files{"a.txt", "b.txt"};
    EXPECT_EQ(GroupedDifferenceLines(differences, files),
              (std::vector<std::string>{"Trägheit: a.txt 20, b.txt 30",
                                        "Motorkennlinie: 35 Fahrstufen weichen ab, größte "
                                        "Abweichung 12 bei Fahrstufe 35; Kopie CV 63 weicht ab",
                                        "CV 120: a.txt 0, b.txt 1"}));
    const std::vector<std::string> each = CvDifferenceLines(differences, files);
    ASSERT_EQ(each.size(), differences.size());
    EXPECT_EQ(each[0], "CV 3 (Trägheit): a.txt 20, b.txt 30");
    EXPECT_EQ(each[1], "CV 63 (Kopie von CV 64): a.txt 0, b.txt 9");
    EXPECT_EQ(each.back(), "CV 120: a.txt 0, b.txt 1");
    const std::vector<DifferenceGroup> groups = GroupedDifferences(differences, files);
    EXPECT_EQ(groups[1].cvs.size(), 36u);
    EXPECT_EQ(groups[1].section, Section::Driving);
    EXPECT_EQ(groups[2].section, Section::None);
}

// A side without a value says so in its own word, in every kind of line.
TEST(DifferenceWords, ASideWithoutAValue) {
    const std::vector<CvDifference> differences = {
        {Cv::FirstFunctionTime + 1, 20, std::nullopt},
        {Cv::FirstLightMode, std::nullopt, 0x80},
        {Cv::CurveFirst + 7, 70, std::nullopt},
        {Cv::CurveLast, 255, std::nullopt},
    };
    EXPECT_EQ(GroupedDifferenceLines(differences, kWindow),
              (std::vector<std::string>{
                  "Funktion 1, Ein: Fenster 200 ms, Lokfahrtregler nicht lesbar",
                  "Lichtmodus 1: Fenster unbekannt; Lokfahrtregler vorn weiß",
                  "Motorkennlinie: 2 Fahrstufen weichen ab, Lokfahrtregler nicht lesbar"}));
    EXPECT_EQ(CvDifferenceLine(differences[0], kWindow),
              "CV 11 (Funktion 1, Ein (x 10 ms)): Fenster 20, Lokfahrtregler nicht lesbar");
    EXPECT_TRUE(GroupedDifferences({}, kWindow).empty());
}

}  // namespace
