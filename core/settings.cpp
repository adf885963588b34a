// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings.h"

#include <vector>

#include "core/text_ops.h"

namespace {

std::string N(int n) { return NumberText(n); }

// The table of meanings: which CVs the controller reads, what each is, in which unit and
// range. A CV in no row is not looked at by the controller.
struct MeaningRow {
    int firstCv;
    int lastCv;
    CvUnit unit;
    Section section;
    int min, max;
    // A lambda without captures converts to this plain function pointer. The offset counts from
    // the row's first CV, so the light-mode row turns CV 8 (offset 2) into "Lichtmodus 3".
    std::string (*name)(int offset);  // offset = cv - firstCv
};

// Meanings applies these rows in order, so a CV named by two rows would keep the later one. The
// rows shown cover disjoint ranges. Only inertia (5..50), PWM (1..4), the start light mode (1..4)
// and the digits (0..9) narrow the full byte range.
const MeaningRow kMeaningRows[] = {
    {Cv::LocoUnits, Cv::LocoUnits, CvUnit::Digit, Section::LocoNumber, 0, 9,
     [](int) { return std::string("Loknummer, Einer"); }},
    {Cv::LocoTens, Cv::LocoTens, CvUnit::Digit, Section::LocoNumber, 0, 9,
     [](int) { return std::string("Loknummer, Zehner"); }},
    {Cv::Inertia, Cv::Inertia, CvUnit::Plain, Section::Driving, 5, 50,
     [](int) { return std::string("Trägheit"); }},
    {Cv::Pwm, Cv::Pwm, CvUnit::PwmStep, Section::Driving, 1, 4,
     [](int) { return std::string("PWM-Frequenz"); }},
    {Cv::StartLightMode, Cv::StartLightMode, CvUnit::Plain, Section::Light, 1, 4,
     [](int) { return std::string("Start mit Lichtmodus"); }},
    {Cv::FirstLightMode, Cv::FirstLightMode + LightModeCount - 1, CvUnit::LampBits, Section::Light,
     0, 255, [](int g) { return "Lichtmodus " + N(g + 1); }},
    {Cv::FirstFunctionTime, Cv::FirstFunctionTime + FunctionTimeCount - 1, CvUnit::TenMs,
     Section::Functions, 0, 255, [](int i) { return FunctionTimeTitle(i) + " (x 10 ms)"; }},
    {Cv::CurveCopyLow, Cv::CurveCopyLow, CvUnit::Copy, Section::Driving, 0, 255,
     [](int) { return std::string("Kopie von CV 64"); }},
    {Cv::CurveFirst, Cv::CurveLast, CvUnit::SpeedValue, Section::Driving, 0, 255,
     [](int s) { return "Motorkennlinie, Fahrstufe " + N(s); }},
    {Cv::CurveEnd, Cv::CurveCopyLast, CvUnit::Copy, Section::Driving, 0, 255,
     [](int) { return std::string("Kopie von CV 114"); }},
};

// The table is built once, on the first call. Each of the CvCount entries starts as "nicht
// ausgewertet" with unit Unused and section None. Each row then overwrites its CVs, indexed by the
// CV number itself.
const std::vector<CvMeaning>& Meanings() {
    static const std::vector<CvMeaning> meanings = [] {
        std::vector<CvMeaning> all(
            CvCount, CvMeaning{"nicht ausgewertet", CvUnit::Unused, Section::None, 0, 255});
        for (const MeaningRow& row : kMeaningRows)
            for (int cv = row.firstCv; cv <= row.lastCv; ++cv)
                all[static_cast<std::size_t>(cv)] = {row.name(cv - row.firstCv), row.unit,
                                                     row.section, row.min, row.max};
        return all;
    }();
    return meanings;
}

// In the order of kSections, after the empty name of Section::None.
const std::array<std::string, SectionCount + 1> kSectionNames = {"", "Loknummer", "Fahrverhalten",
                                                                 "Licht", "Funktionen"};

struct PwmStep {
    std::string text;
    double kilohertz;
};
const std::array<PwmStep, 5> kPwmSteps = {
    {{"", 0.0}, {"28,8 kHz", 28.8}, {"3,6 kHz", 3.6}, {"450 Hz", 0.45}, {"112 Hz", 0.112}}};

const std::array<std::string, LightModeCount> kLightModeTitles = {
    "Lichtmodus 1 (Taste 8, Schalter nach vorn)", "Lichtmodus 2 (Taste 8, Schalter nach hinten)",
    "Lichtmodus 3 (Taste 9, Schalter nach vorn)", "Lichtmodus 4 (Taste 9, Schalter nach hinten)"};
// Across a light-mode row: left and right of the left picture, then of the right one.
const std::array<std::string, LightPlaceCount> kLightPlaces = {"links", "Mitte links",
                                                               "Mitte rechts", "rechts"};
const std::string kEmpty;

template <typename T, std::size_t N>
const T* Entry(const std::array<T, N>& table, int index) {
    // This returns null for any index outside 0..N-1; -1 is caught by the signed comparison before
    // the cast.
    if (index < 0 || index >= static_cast<int>(N)) return nullptr;
    return &table[static_cast<std::size_t>(index)];
}
template <std::size_t N>
const std::string& TextEntry(const std::array<std::string, N>& table, int index) {
    const std::string* text = Entry(table, index);
    // A null entry becomes the static kEmpty, so the returned reference never dangles.
    return text ? *text : kEmpty;
}

}  // namespace

const CvMeaning& MeaningOfCv(int cv) {
    static const CvMeaning outside{"nicht ausgewertet", CvUnit::Unused, Section::None, 0, 255};
    // A number outside the image gets a static meaning equal to the table's default, so every
    // caller receives a reference to a living object.
    return CvImage::InRange(cv) ? Meanings()[static_cast<std::size_t>(cv)] : outside;
}

const std::string& CvMeaningName(int cv) { return MeaningOfCv(cv).name; }

const std::string& SectionName(Section section) {
    // The enum's underlying value is the index: None is 0 and picks the empty name, and LocoNumber
    // is 1 and picks "Loknummer".
    return kSectionNames[static_cast<std::size_t>(section)];
}

Section SectionNamed(const std::string& name) {
    // The names are ASCII, so folding ASCII letters is all a case-blind match needs.
    const auto folded = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    // Both sides are folded on every comparison, so "LICHT" matches Light. Every name in kSections
    // is non-empty, so an empty name gives None.
    for (const Section section : kSections)
        if (folded(SectionName(section)) == folded(name)) return section;
    return Section::None;
}

std::string SectionNamesText() {
    std::string text;
    for (const Section section : kSections)
        text += (text.empty() ? "" : ", ") + SectionName(section);
    return text;
}

std::vector<int> SectionCvs(Section section) {
    std::vector<int> cvs;
    if (section == Section::None) return cvs;
    // The scan runs through CV 0..CvCount-1 in ascending order, so the list comes out sorted. None
    // returns early, so the unused CVs are never listed as a section.
    for (int cv = 0; cv < CvCount; ++cv)
        if (MeaningOfCv(cv).section == section) cvs.push_back(cv);
    return cvs;
}

const std::string& PwmText(int step) {
    const PwmStep* entry = Entry(kPwmSteps, step);
    return entry ? entry->text : kEmpty;
}

double PwmKilohertz(int step) {
    const PwmStep* entry = Entry(kPwmSteps, step);
    // Step 0 and every step outside 0..4 give 0.0.
    return entry ? entry->kilohertz : 0.0;
}

std::vector<LightLamp> LitLamps(int bits) {
    std::vector<LightLamp> lamps;
    // Walking k from 7 down to 0 lists lamps from the left. For bits 129, bit 7 gives place 0
    // white and bit 0 gives place 3 red, which LitLampsText writes as "W links, R rechts".
    for (int k = 7; k >= 0; --k)
        if (LampLit(bits, k)) lamps.push_back(LampOfBit(k));
    return lamps;
}

std::string LitLampsText(int bits) {
    std::string text;
    for (const LightLamp& lamp : LitLamps(bits))
        text += std::string(text.empty() ? "" : ", ") + (lamp.white ? "W " : "R ") +
                LightPlaceName(lamp.place);
    return text.empty() ? "keine Lampe" : text;
}

std::string FunctionTimeTitle(int i) {
    return "Funktion " + N(i / 2 + 1) + (i % 2 == 0 ? ", Aus" : ", Ein");
}

const std::string& LightModeTitle(int g) { return TextEntry(kLightModeTitles, g); }
const std::string& LightPlaceName(int place) { return TextEntry(kLightPlaces, place); }

void ControllerSettings::SetLocoNumber(int number) {
    locoTens = number / 10;
    // For 47 this gives tens 4 and units 47 - 40 = 7. A number above 99 would leave tens above 9.
    locoUnits = number - 10 * locoTens;
}

int ControllerSettings::FunctionTimeMs(int i) const {
    // i must lie in 0..5, because i / 2 indexes the three functions without a check and the parity
    // picks off or on.
    const FunctionTimes& f = functions[static_cast<std::size_t>(i / 2)];
    return i % 2 == 0 ? f.offMs : f.onMs;
}

void ControllerSettings::SetFunctionTimeMs(int i, int ms) {
    FunctionTimes& f = functions[static_cast<std::size_t>(i / 2)];
    (i % 2 == 0 ? f.offMs : f.onMs) = ms;
}

ControllerSettings DecodeSettings(const CvImage& image) {
    ControllerSettings s;
    s.locoUnits = image.Read(Cv::LocoUnits);
    s.locoTens = image.Read(Cv::LocoTens);
    s.inertia = image.Read(Cv::Inertia);
    s.pwm = image.Read(Cv::Pwm);
    s.startLightMode = image.Read(Cv::StartLightMode);
    for (int g = 0; g < LightModeCount; ++g)
        s.lightModes[static_cast<std::size_t>(g)] = image.Read(Cv::FirstLightMode + g);
    for (int i = 0; i < FunctionTimeCount; ++i)
        s.SetFunctionTimeMs(i, FunctionTimeUnitMs * image.Read(Cv::FirstFunctionTime + i));
    for (int step = 0; step < CurveStepCount; ++step)
        s.curve[static_cast<std::size_t>(step)] = image.Read(Cv::CurveFirst + step);
    return s;
}

namespace {
// An edit makes known only the CVs whose value it changes: encoding the whole settings
// must not pass off the CVs nobody read as chosen ones.
void Put(CvImage& image, int cv, std::int64_t value) {
    // The comparison uses only the low byte, so 276 matches a stored 20. An unknown CV that
    // already holds the value stays unknown, while a changed value, or any known CV, is stored.
    if (!image.Known(cv) && image.Read(cv) == static_cast<std::uint8_t>(value & 0xFF)) return;
    image.Store(cv, value);
}
}  // namespace

void EncodeSettings(const ControllerSettings& s, CvImage& image, CurveCopies copies) {
    Put(image, Cv::LocoUnits, s.locoUnits);
    Put(image, Cv::LocoTens, s.locoTens);
    Put(image, Cv::Inertia, s.inertia);
    Put(image, Cv::Pwm, s.pwm);
    Put(image, Cv::StartLightMode, s.startLightMode);
    for (int g = 0; g < LightModeCount; ++g)
        Put(image, Cv::FirstLightMode + g, s.lightModes[static_cast<std::size_t>(g)]);
    for (int i = 0; i < FunctionTimeCount; ++i)
        Put(image, Cv::FirstFunctionTime + i, s.FunctionTimeMs(i) / FunctionTimeUnitMs);
    for (int step = 0; step < CurveStepCount; ++step)
        Put(image, Cv::CurveFirst + step, s.curve[static_cast<std::size_t>(step)]);
    if (copies == CurveCopies::Refresh) {
        // The controller reads one step beyond each end of the table.
        Put(image, Cv::CurveCopyLow, s.curve.front());
        for (int cv = Cv::CurveEnd; cv <= Cv::CurveCopyLast; ++cv) Put(image, cv, s.curve.back());
    }
}
