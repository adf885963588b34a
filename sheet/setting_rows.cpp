// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/setting_rows.h"

#include <algorithm>
#include <cstdio>

#include "core/settings.h"
#include "core/text_ops.h"

namespace {

// "3", "1, 2", "64 bis 114"
std::string CvsText(int first, int last) {
    // One CV gives its number, two neighbours are joined by a comma, and longer runs use "bis".
    if (first == last) return NumberText(first);
    if (last == first + 1) return NumberText(first) + ", " + NumberText(last);
    return NumberText(first) + " bis " + NumberText(last);
}

// The CVs that stand together in one row: the loco number's digits, the curve, and a run
// of copies of the same CV. Every other CV is a row of its own.
bool JoinsRow(int cv, int first) {
    // A CV is compared with the row's first CV, not with its neighbour. Digits and speed values
    // join any run of the same unit, while copies join only when their names also match.
    const CvMeaning& a = MeaningOfCv(first);
    const CvMeaning& b = MeaningOfCv(cv);
    if (a.unit != b.unit) return false;
    return a.unit == CvUnit::Digit || a.unit == CvUnit::SpeedValue ||
           (a.unit == CvUnit::Copy && a.name == b.name);
}

// The words before the first comma of a name: "Loknummer" of "Loknummer, Einer".
std::string Stem(const std::string& name) { return name.substr(0, name.find(',')); }

// A CV neither read nor loaded has no value to print: its 0 is the start image's.
std::string ValueText(const CvImage& image, int cv) {
    // The value of a CV that is not known is shown as "–".
    return image.Known(cv) ? NumberText(image.Read(cv)) : kUnknownValue;
}

bool AllKnown(const CvImage& image, int first, int last) {
    for (int cv = first; cv <= last; ++cv)
        if (!image.Known(cv)) return false;
    return true;
}

// The row starts with the first CV's value. Units other than speed values and copies fall back to
// listing every value and "unbekannt" when any CV of the row is not known.
SettingRow RowOf(const CvImage& image, int first, int last) {
    const CvMeaning& meaning = MeaningOfCv(first);
    const int value = image.Read(first);
    SettingRow row{meaning.name, CvsText(first, last), ValueText(image, first), ""};
    std::string values;
    for (int cv = first; cv <= last; ++cv)
        values += (cv == first ? "" : ", ") + ValueText(image, cv);
    if (meaning.unit != CvUnit::SpeedValue && meaning.unit != CvUnit::Copy &&
        !AllKnown(image, first, last)) {
        if (meaning.unit == CvUnit::Digit) row.name = Stem(meaning.name);
        row.values = values;
        row.meaning = "unbekannt";
        return row;
    }
    const auto inRange = [&](int v) { return v >= meaning.min && v <= meaning.max; };
    const std::string range = NumberText(meaning.min) + " bis " + NumberText(meaning.max);
    switch (meaning.unit) {
        case CvUnit::Digit:
            row.name = Stem(meaning.name);
            row.values = values;
            row.meaning = "Lok " + NumberText(LocoNumber(image));
            break;
        case CvUnit::Plain:
            row.meaning = (inRange(value) ? "im Bereich " : "außerhalb des Bereichs ") + range;
            break;
        case CvUnit::PwmStep:
            row.meaning = inRange(value) ? DecimalText(PwmKilohertz(value)) + " kHz"
                                         : "kein gültiger Wert (" + range + ")";
            break;
        case CvUnit::LampBits:
            row.meaning = LitLampsText(value);
            break;
        case CvUnit::TenMs:
            row.meaning = NumberText(value * FunctionTimeUnitMs) + " ms";
            break;
        case CvUnit::SpeedValue: {
            // Low and high start at the opposite ends of the byte range. The first known value
            // therefore sets both.
            int low = 255, high = 0, unknown = 0;
            for (int cv = first; cv <= last; ++cv) {
                if (!image.Known(cv)) {
                    ++unknown;
                    continue;
                }
                low = std::min<int>(low, image.Read(cv));
                high = std::max<int>(high, image.Read(cv));
            }
            row.name = Stem(meaning.name) + ", Fahrstufe 0 bis " + NumberText(last - first);
            // "–" appears only when every step is unknown. For example, with 51 steps of which 3
            // are unknown, the meaning ends "3 von 51 Fahrstufen unbekannt".
            row.values = unknown > last - first ? std::string(kUnknownValue)
                         : low == high          ? NumberText(low)
                                                : NumberText(low) + " bis " + NumberText(high);
            row.meaning = "die Kurve unten, jeder Wert auf Seite 2";
            if (unknown > 0)
                row.meaning += "; " + NumberText(unknown) + " von " + NumberText(last - first + 1) +
                               " Fahrstufen unbekannt";
            break;
        }
        case CvUnit::Copy: {
            // The copies stand beside the curve's ends: the low one copies its first step,
            // those beyond the table its last.
            const int source = first < Cv::CurveFirst ? Cv::CurveFirst : Cv::CurveLast;
            bool same = true;
            for (int cv = first; cv <= last; ++cv)
                same = same && image.Read(cv) == image.Read(source);
            row.values = values;
            if (!AllKnown(image, first, last) || !image.Known(source))
                row.meaning = "unbekannt";
            else
                row.meaning = same ? "gleich CV " + NumberText(source)
                                   : "weicht von CV " + NumberText(source) + " (" +
                                         NumberText(image.Read(source)) + ") ab";
            break;
        }
        // SettingRows skips unused CVs, and since rows join only on equal units, no row ever
        // starts here.
        case CvUnit::Unused:
            break;
    }
    return row;
}

}  // namespace

std::vector<SettingRow> SettingRows(const CvImage& image) {
    std::vector<SettingRow> rows;
    // The loop skips unused CVs, then extends last while the next CV joins the row. It then
    // resumes just after the row, so each CV lands in at most one row.
    for (int cv = 0; cv < CvCount;) {
        if (MeaningOfCv(cv).unit == CvUnit::Unused) {
            ++cv;
            continue;
        }
        int last = cv;
        while (last + 1 < CvCount && JoinsRow(last + 1, cv)) ++last;
        rows.push_back(RowOf(image, cv, last));
        cv = last + 1;
    }
    return rows;
}

std::string DecimalText(double value) {
    char text[32];
    // %g writes at most six significant digits without trailing zeros. The point is then swapped
    // for a German comma.
    std::snprintf(text, sizeof text, "%g", value);
    std::string s = text;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}
