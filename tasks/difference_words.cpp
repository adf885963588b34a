// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/difference_words.h"

#include <cstdlib>
#include <optional>

#include "core/curve_deviation.h"
#include "core/text_ops.h"

namespace {

std::string N(int n) { return NumberText(n); }

bool InCurve(int cv) { return cv >= Cv::CurveCopyLow && cv <= Cv::CurveCopyLast; }

// The step whose value a curve CV holds, its copies included.
int StepOfCurveCv(int cv) {
    if (cv < Cv::CurveFirst) return 0;
    if (cv > Cv::CurveLast) return TopSpeedStep;
    return cv - Cv::CurveFirst;
}

// The lamps of one picture's two ends, "vorn weiß, hinten rot". The loco's chimney end is
// its "vorn" in both pictures, whichever way it goes.
std::string EndsText(int bits, int firstPlace) {
    std::string text;
    for (int place = firstPlace; place < firstPlace + 2; ++place) {
        const bool white = LampLit(bits, BitOfLamp({place, true}));
        const bool red = LampLit(bits, BitOfLamp({place, false}));
        if (!white && !red) continue;
        const std::string end = place == firstPlace ? "vorn " : "hinten ";
        text += (text.empty() ? "" : ", ") + end +
                (white && red ? "weiß und rot"
                 : white      ? "weiß"
                              : "rot");
    }
    return text;
}

// A light mode by its lamps: the first picture is the loco going chimney first, the second
// going cab first, said after "rückwärts"; no lamp at all is "keine Lampe".
std::string LampsWords(int bits) {
    const std::string forward = EndsText(bits, 0);
    const std::string backward = EndsText(bits, 2);
    if (forward.empty() && backward.empty()) return "keine Lampe";
    if (backward.empty()) return forward;
    return forward + (forward.empty() ? "" : ", ") + "rückwärts " + backward;
}

std::string PwmWords(int step) {
    const std::string& text = PwmText(step);
    return text.empty() ? "Stufe " + N(step) + " (ungültig)" : text;
}

// A value in the words of its CV's unit.
std::string ValueWords(int cv, int value) {
    switch (MeaningOfCv(cv).unit) {
        case CvUnit::PwmStep:
            return PwmWords(value);
        case CvUnit::LampBits:
            return LampsWords(value);
        case CvUnit::TenMs:
            return N(value * FunctionTimeUnitMs) + " ms";
        default:
            return N(value);
    }
}

std::string SideWords(const std::string& label, const std::optional<int>& value,
                      const std::string& missing, int cv) {
    return label + " " + (value ? ValueWords(cv, *value) : missing);
}

// What a setting is called in a line of its own: the meaning without its unit.
std::string SettingName(int cv) {
    if (MeaningOfCv(cv).unit == CvUnit::TenMs) return FunctionTimeTitle(cv - Cv::FirstFunctionTime);
    return CvMeaningName(cv);
}

std::string SettingLine(const CvDifference& d, const DifferenceSides& sides) {
    // Lamps are listed with commas, so the sides part with a semicolon there.
    const char* between = MeaningOfCv(d.cv).unit == CvUnit::LampBits ? "; " : ", ";
    return SettingName(d.cv) + ": " + SideWords(sides.first, d.first, sides.firstMissing, d.cv) +
           between + SideWords(sides.second, d.second, sides.secondMissing, d.cv);
}

std::string PlainSide(const std::string& label, const std::optional<int>& value,
                      const std::string& missing) {
    return label + " " + (value ? N(*value) : missing);
}

// The curve's CVs among the differences, as one line.
std::string CurveLine(const std::vector<CvDifference>& curve, const DifferenceSides& sides) {
    int steps = 0;
    int largest = -1;
    int largestStep = 0;
    bool stepDiffers[CurveStepCount] = {};
    std::string missingSide;
    for (const CvDifference& d : curve) {
        if (d.cv < Cv::CurveFirst || d.cv > Cv::CurveLast) continue;
        ++steps;
        stepDiffers[StepOfCurveCv(d.cv)] = true;
        if (d.first && d.second) {
            const int deviation = std::abs(*d.first - *d.second);
            if (deviation > largest) {
                largest = deviation;
                largestStep = StepOfCurveCv(d.cv);
            }
        } else if (missingSide.empty()) {
            missingSide = d.first ? sides.second + " " + sides.secondMissing
                                  : sides.first + " " + sides.firstMissing;
        }
    }
    // A copy that differs while its step agrees says something of its own.
    std::vector<int> copies;
    for (const CvDifference& d : curve)
        if ((d.cv < Cv::CurveFirst || d.cv > Cv::CurveLast) && !stepDiffers[StepOfCurveCv(d.cv)])
            copies.push_back(d.cv);
    std::string text = "Motorkennlinie: ";
    if (steps > 0) {
        text += N(steps) + (steps == 1 ? " Fahrstufe weicht ab" : " Fahrstufen weichen ab");
        if (largest >= 0)
            text += ", " + CurveDeviationWords({steps, largest, largestStep});
        else
            text += ", " + missingSide;
    }
    if (!copies.empty())
        text += std::string(steps > 0 ? "; " : "") + (copies.size() == 1 ? "Kopie" : "Kopien") +
                " CV " + RangesText(copies) + (copies.size() == 1 ? " weicht ab" : " weichen ab");
    return text;
}

}  // namespace

std::string CvDifferenceLine(const CvDifference& d, const DifferenceSides& sides) {
    const std::string meaning =
        MeaningOfCv(d.cv).unit == CvUnit::Unused ? std::string() : " (" + CvMeaningName(d.cv) + ")";
    return "CV " + N(d.cv) + meaning + ": " + PlainSide(sides.first, d.first, sides.firstMissing) +
           ", " + PlainSide(sides.second, d.second, sides.secondMissing);
}

std::vector<DifferenceGroup> GroupedDifferences(const std::vector<CvDifference>& differences,
                                                const DifferenceSides& sides) {
    std::vector<DifferenceGroup> groups;
    std::vector<CvDifference> curve;
    std::size_t curveAt = 0;
    for (const CvDifference& d : differences) {
        if (InCurve(d.cv)) {
            if (curve.empty()) curveAt = groups.size();
            curve.push_back(d);
            continue;
        }
        const CvMeaning& meaning = MeaningOfCv(d.cv);
        groups.push_back(
            {meaning.section,
             meaning.unit == CvUnit::Unused ? CvDifferenceLine(d, sides) : SettingLine(d, sides),
             {d.cv}});
    }
    if (!curve.empty()) {
        DifferenceGroup line{Section::Driving, CurveLine(curve, sides), {}};
        for (const CvDifference& d : curve) line.cvs.push_back(d.cv);
        groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(curveAt), line);
    }
    return groups;
}

std::vector<std::string> GroupedDifferenceLines(const std::vector<CvDifference>& differences,
                                                const DifferenceSides& sides) {
    std::vector<std::string> lines;
    for (const DifferenceGroup& g : GroupedDifferences(differences, sides)) lines.push_back(g.text);
    return lines;
}

std::vector<std::string> CvDifferenceLines(const std::vector<CvDifference>& differences,
                                           const DifferenceSides& sides) {
    std::vector<std::string> lines;
    for (const CvDifference& d : differences) lines.push_back(CvDifferenceLine(d, sides));
    return lines;
}
