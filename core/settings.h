// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the controller's CVs mean. The table of meanings (settings.cpp) says for every CV
// what it is, its unit and its range; ControllerSettings is the typed view of a CV image, decoded
// and encoded here and nowhere else. The editors, ravelta-cli's show and diff, the JSON and
// the window's accessible names all go through this file.
#include <array>
#include <string>
#include <vector>

#include "core/cv_image.h"

// CV numbers with a meaning for the controller.
namespace Cv {
constexpr int LocoUnits = 1;
constexpr int LocoTens = 2;
constexpr int Inertia = 3;
constexpr int Pwm = 4;
constexpr int StartLightMode = 5;
constexpr int FirstLightMode = 6;      // 6..9
constexpr int FirstFunctionTime = 10;  // 10..15: off, on of function 1, then 2, then 3
constexpr int CurveCopyLow = 63;
constexpr int CurveFirst = 64;  // speed step s lives in CV 64 + s
constexpr int CurveLast = 114;
constexpr int CurveEnd = 115;  // 115..118 copy CV 114
constexpr int CurveCopyLast = 118;
}  // namespace Cv

constexpr int LightModeCount = 4;
constexpr int LightPlaceCount = 4;
// A white and a red lamp at each place, one bit of the mode's CV each.
constexpr int LampCount = 2 * LightPlaceCount;
// Each mode drawn twice, seen from either end of the loco.
constexpr int LightPictureCount = 2 * LightModeCount;
constexpr int FunctionCount = 3;
constexpr int FunctionTimeCount = 2 * FunctionCount;
constexpr int CurveStepCount = Cv::CurveLast - Cv::CurveFirst + 1;  // speed steps 0..50
constexpr int TopSpeedStep = CurveStepCount - 1;
constexpr int FunctionTimeUnitMs = 10;  // a function time CV counts 10 ms

// How the value of a CV is to be read.
enum class CvUnit {
    Unused,      // the controller does not look at it
    Digit,       // one decimal digit of the loco number
    Plain,       // a number as it stands
    PwmStep,     // 1..4, an index into the PWM frequencies
    LampBits,    // eight lamps, one bit each
    TenMs,       // a time in units of 10 ms
    SpeedValue,  // the motor's drive value at one speed step
    Copy,        // the controller keeps a copy of another CV here
};

// The groups a user moves and compares settings by: every CV with a meaning belongs to
// exactly one of them, CVs without one to none.
enum class Section { None, LocoNumber, Driving, Light, Functions };
constexpr int SectionCount = 4;
constexpr std::array<Section, SectionCount> kSections = {Section::LocoNumber, Section::Driving,
                                                         Section::Light, Section::Functions};

struct CvMeaning {
    std::string name;  // "Trägheit", "Motorkennlinie, Fahrstufe 7"
    CvUnit unit = CvUnit::Unused;
    Section section = Section::None;
    int min = 0;  // the range a user may set, in the CV's own counting
    int max = 255;
};

// The meaning of one CV; "nicht ausgewertet" for a CV the controller does not use and for
// a number outside the image.
const CvMeaning& MeaningOfCv(int cv);
// Its name alone.
const std::string& CvMeaningName(int cv);

// "Loknummer", "Fahrverhalten", "Licht", "Funktionen"; the empty text for Section::None.
const std::string& SectionName(Section section);
// The section of that name in any case ("licht", "FAHRVERHALTEN"), or Section::None.
Section SectionNamed(const std::string& name);
// "Loknummer, Fahrverhalten, Licht, Funktionen", for messages that list them.
std::string SectionNamesText();
// The CVs of a section, ascending, as the table of meanings gives them.
std::vector<int> SectionCvs(Section section);

// The PWM frequency of steps 1..4 as the window shows it ("28,8 kHz"); the empty text for
// any other step, so no caller can ever read a text from outside the table.
const std::string& PwmText(int step);
// The same frequency as a number in kHz (28.8, 3.6, 0.45, 0.112); 0 outside 1..4.
double PwmKilohertz(int step);

// The four light modes, one CV each. A row of eight lamp boxes shows each mode: four
// places across the row, a white and a red lamp at each. Bit k of the CV is box 7 - k of
// the row, counted from the left.
struct LightLamp {
    int place;   // 0..3 across the row
    bool white;  // else red
};
constexpr LightLamp LampOfBit(int k) {
    return {(LampCount - 1 - k) / 2, (LampCount - 1 - k) % 2 == 0};
}
constexpr int BitOfLamp(LightLamp lamp) {
    return LampCount - 1 - (2 * lamp.place + (lamp.white ? 0 : 1));
}
constexpr bool LampLit(int bits, int k) { return ((bits >> k) & 1) != 0; }
// The lamps a light mode's bits light, in the order of its boxes from the left.
std::vector<LightLamp> LitLamps(int bits);
// The same in words, "W links, W Mitte rechts", or "keine Lampe" when none is lit.
std::string LitLampsText(int bits);
// "Lichtmodus 1 (Taste 8, Schalter nach vorn)" for g = 0.
const std::string& LightModeTitle(int g);
// "Funktion 1, Aus" for i = 0, "Funktion 3, Ein" for i = 5: a function time by its name.
std::string FunctionTimeTitle(int i);
// "links", "Mitte links", "Mitte rechts", "rechts": the ends of the two pictures in a row.
const std::string& LightPlaceName(int place);

// The motor curve's six support points are not kept in the CVs: every reload puts them on
// these steps, each with the curve's value there. The first and last step are fixed.
constexpr int SupportPointCount = 6;
constexpr std::array<int, SupportPointCount> kSupportPointSteps = {TopSpeedStep, 42, 35, 28, 20, 0};

// The typed view of a CV image. Every field is its CV as the controller holds it, so
// decoding and encoding again changes nothing; the loco number's digits are kept apart
// because a file may bring digits beyond 9.
struct ControllerSettings {
    struct FunctionTimes {
        int offMs = 0;
        int onMs = 0;
    };
    int locoUnits = 0;
    int locoTens = 0;
    int inertia = 0;
    int pwm = 0;
    int startLightMode = 0;
    std::array<int, LightModeCount> lightModes{};  // lamp bits
    std::array<FunctionTimes, FunctionCount> functions{};
    std::array<int, CurveStepCount> curve{};  // drive value at speed step 0..50

    // CV 2 * 10 + CV 1, unclamped (up to 2805).
    int LocoNumber() const { return 10 * locoTens + locoUnits; }
    // Tens and units of a number 0..99.
    void SetLocoNumber(int number);
    // Function time i of 0..5 (off, on of function 1, then 2, then 3) in ms.
    int FunctionTimeMs(int i) const;
    void SetFunctionTimeMs(int i, int ms);
};

ControllerSettings DecodeSettings(const CvImage& image);
// Writes CV 1..15 and the curve CV 64..114; the curve's copies (CV 63, 115..118) only
// where `copies` says so, as a computed curve does.
enum class CurveCopies { Keep, Refresh };
void EncodeSettings(const ControllerSettings& settings, CvImage& image,
                    CurveCopies copies = CurveCopies::Keep);

// CV 2 * 10 + CV 1 of an image.
inline int LocoNumber(const CvImage& image) { return DecodeSettings(image).LocoNumber(); }
