// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/parameter_tables.h"

#include "core/text_ops.h"

namespace {
// Index 0 is the empty text, so the PWM CV's values 1..4 index the table directly. Entry turns
// every other index into kEmpty.
const std::array<std::string, PwmTextCount> kPwmText = {"", "28,8 kHz", "3,6 kHz", "450 Hz",
                                                        "112 Hz"};
const std::array<std::string, PortNameCount> kPortNames = {"COM1", "COM2", "COM3", "COM4"};
const std::array<std::string, LightModeCount> kLightModeTitles = {
    "Lichtmodus 1 (Taste 8, Schalter nach vorn)", "Lichtmodus 2 (Taste 8, Schalter nach hinten)",
    "Lichtmodus 3 (Taste 9, Schalter nach vorn)", "Lichtmodus 4 (Taste 9, Schalter nach hinten)"};
// Across a light-mode row: left and right of the left picture, then of the right one.
const std::array<std::string, LightPlaceCount> kLightPlaces = {"links", "Mitte links",
                                                               "Mitte rechts", "rechts"};
// This is the empty text Entry returns for an index outside a table. It lives for the whole
// program, so the reference a caller keeps stays valid.
const std::string kEmpty;

template <std::size_t N>
const std::string& Entry(const std::array<std::string, N>& table, int index) {
    // The index is compared as a signed int before the cast to size_t, so -1 gives kEmpty instead
    // of wrapping to a huge position.
    if (index < 0 || index >= static_cast<int>(N)) return kEmpty;
    return table[static_cast<std::size_t>(index)];
}
}  // namespace

const std::string& PwmText(int index) { return Entry(kPwmText, index); }
const std::string& PortNames(int index) { return Entry(kPortNames, index); }
const std::string& LightModeTitle(int g) { return Entry(kLightModeTitles, g); }
const std::string& LightPlaceName(int place) { return Entry(kLightPlaces, place); }

// Both digits are read raw and unclamped, so each may be up to 255. The largest result is 255 * 10
// + 255 = 2805.
int LocoNumber(const CvImage& image) {
    return image.Read(Cv::LocoTens) * 10 + image.Read(Cv::LocoUnits);
}

std::string CvMeaning(int cv) {
    const auto n = [](int v) { return NumberText(v); };
    if (cv == Cv::LocoUnits) return "Loknummer, Einer";
    if (cv == Cv::LocoTens) return "Loknummer, Zehner";
    if (cv == Cv::Inertia) return "Tr\xE4gheit";
    if (cv == Cv::Pwm) return "PWM-Frequenz";
    if (cv == Cv::StartLightMode) return "Start mit Lichtmodus";
    if (cv >= Cv::FirstLightMode && cv < Cv::FirstLightMode + LightModeCount)
        return "Lichtmodus " + n(cv - Cv::FirstLightMode + 1);
    // The six function-time CVs alternate off and on. CV 13 gives i = 3, function 3 / 2 + 1 = 2,
    // odd, so "Funktion 2, Ein (x 10 ms)".
    if (cv >= Cv::FirstFunctionTime && cv < Cv::FirstFunctionTime + 6) {
        const int i = cv - Cv::FirstFunctionTime;
        return "Funktion " + n(i / 2 + 1) + (i % 2 == 0 ? ", Aus" : ", Ein") + " (x 10 ms)";
    }
    if (cv == Cv::CurveCopyLow) return "Kopie von CV 64";
    // The speed step is cv - 64, so CV 71 gives "Motorkennlinie, Fahrstufe 7". CV 63 and CV
    // 115..118 are named as copies around this range.
    if (cv >= Cv::CurveFirst && cv <= Cv::CurveLast)
        return "Motorkennlinie, Fahrstufe " + n(cv - Cv::CurveFirst);
    if (cv >= Cv::CurveEnd && cv <= Cv::CurveCopyLast) return "Kopie von CV 114";
    return "nicht ausgewertet";
}
