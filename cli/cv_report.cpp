// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cv_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/terminal.h"
#include "core/settings.h"
#include "core/text_ops.h"

namespace {

// QString::fromStdString reads the bytes as UTF-8, so German texts such as "Trägheit" keep their
// umlauts in the JSON.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The JSON is written with QJsonDocument::Indented, so every JSON answer spans several indented
// lines. The copy takes exactly bytes.size() bytes instead of stopping at a NUL.
std::string Json(const QJsonObject& object) {
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A side with no value becomes JSON null rather than 0, so a script can tell an absent value from
// a real 0.
QJsonValue ValueOrNull(const std::optional<int>& v) { return v ? QJsonValue(*v) : QJsonValue(); }

QJsonValue SectionValue(Section section) {
    return section == Section::None ? QJsonValue() : QJsonValue(Text(SectionName(section)));
}

// When PwmText has no text for the index, the line names the raw value instead. If index 9 had no
// text, it would read "kein gültiger Wert (CV 4 = 9)", so show never prints an empty frequency.
std::string PwmWords(int index) {
    const std::string& text = PwmText(index);
    return text.empty() ? "kein gültiger Wert (CV 4 = " + NumberText(index) + ")" : text;
}

}  // namespace

std::vector<std::string> DifferenceReportLines(const std::vector<CvDifference>& differences,
                                               const DifferenceSides& sides, bool cvsEach) {
    return cvsEach ? CvDifferenceLines(differences, sides)
                   : GroupedDifferenceLines(differences, sides);
}

// The per-CV list, the grouped list and the failed list are built separately from the same input.
// firstKey and secondKey become the JSON keys of the two sides; diff passes "a" and "b". failed
// keeps the order the caller gave, and each group keeps the CV order GroupedDifferences gives.
std::string DifferencesJson(const std::vector<CvDifference>& differences,
                            const std::string& firstKey, const std::string& secondKey,
                            const std::vector<int>& failed, const DifferenceSides& sides) {
    QJsonArray list;
    for (const CvDifference& d : differences) {
        QJsonObject entry;
        entry["cv"] = d.cv;
        entry["meaning"] = Text(CvMeaningName(d.cv));
        // The section comes from MeaningOfCv, and a CV that belongs to no section gets null
        // through SectionValue.
        entry["section"] = SectionValue(MeaningOfCv(d.cv).section);
        entry[QString::fromStdString(firstKey)] = ValueOrNull(d.first);
        entry[QString::fromStdString(secondKey)] = ValueOrNull(d.second);
        list.append(entry);
    }
    QJsonArray grouped;
    for (const DifferenceGroup& g : GroupedDifferences(differences, sides)) {
        QJsonArray cvs;
        for (const int cv : g.cvs) cvs.append(cv);
        grouped.append(QJsonObject{
            {"section", SectionValue(g.section)}, {"text", Text(g.text)}, {"cvs", cvs}});
    }
    QJsonArray failedList;
    for (const int cv : failed) failedList.append(cv);
    QJsonObject root;
    root["differences"] = list;
    root["grouped"] = grouped;
    root["failed"] = failedList;
    return Json(root);
}

// The image is decoded once and the lines are emitted in a fixed order. The labels of the first
// four lines are padded with spaces so that their values start in one column.
std::vector<std::string> ShowLines(const CvImage& image) {
    const ControllerSettings settings = DecodeSettings(image);
    std::vector<std::string> lines;
    lines.push_back("Loknummer:            " + NumberText(settings.LocoNumber()));
    lines.push_back("Trägheit:             " + NumberText(settings.inertia));
    lines.push_back("PWM-Frequenz:         " + PwmWords(settings.pwm));
    lines.push_back("Start mit Lichtmodus: " + NumberText(settings.startLightMode));
    for (int g = 0; g < LightModeCount; ++g) {
        const int bits = settings.lightModes[static_cast<std::size_t>(g)];
        // Light mode g lives in CV Cv::FirstLightMode + g. The line gives that CV number, the raw
        // bits and LitLampsText's lamps; for g = 0 it names Cv::FirstLightMode itself.
        lines.push_back(LightModeTitle(g) + ", CV " + NumberText(Cv::FirstLightMode + g) + " = " +
                        NumberText(bits) + ": " + LitLampsText(bits));
    }
    for (int f = 0; f < FunctionCount; ++f) {
        const ControllerSettings::FunctionTimes& times =
            settings.functions[static_cast<std::size_t>(f)];
        // Functions are numbered from 1 in the text, although the array index starts at 0.
        lines.push_back("Funktion " + NumberText(f + 1) + ": Aus " + NumberText(times.offMs) +
                        " ms, Ein " + NumberText(times.onMs) + " ms");
    }
    lines.push_back("Motorkennlinie (Fahrwert je Fahrstufe 0 bis " + NumberText(TopSpeedStep) +
                    ", CV " + NumberText(Cv::CurveFirst) + " bis " + NumberText(Cv::CurveLast) +
                    "):");
    // The curve is printed ten steps to a line. Each row label is padded and passed to LastChars
    // with width 3, and each value with width 4. With the 51 steps that show's help counts, rows
    // start at 0, 10, …, 50. The last row holds only step 50, because the inner loop also stops at
    // CurveStepCount.
    for (int row = 0; row < CurveStepCount; row += 10) {
        std::string line = LastChars("   " + NumberText(row), 3) + ":";
        for (int s = row; s < row + 10 && s < CurveStepCount; ++s)
            line += LastChars("    " + NumberText(settings.curve[static_cast<std::size_t>(s)]), 4);
        lines.push_back(line);
    }
    return lines;
}

// Unlike ShowLines, the JSON lists all CvCount raw values read from the image, whether the list
// named them or not. named_cvs gives how many the list named, so a consumer can spot a partial
// list.
std::string ShowJson(const CvImage& image, const std::bitset<CvCount>& named) {
    const ControllerSettings settings = DecodeSettings(image);
    QJsonArray cvs;
    for (int i = 0; i < CvCount; ++i) cvs.append(image.Read(i));
    QJsonArray modes;
    for (int g = 0; g < LightModeCount; ++g) {
        const int bits = settings.lightModes[static_cast<std::size_t>(g)];
        QJsonArray lamps;
        for (const LightLamp& lamp : LitLamps(bits))
            lamps.append(QJsonObject{{"place", Text(LightPlaceName(lamp.place))},
                                     {"light", lamp.white ? "white" : "red"}});
        // Modes are numbered from 1 in the JSON, and each carries its CV, Cv::FirstLightMode + g.
        modes.append(QJsonObject{{"mode", g + 1},
                                 {"cv", Cv::FirstLightMode + g},
                                 {"value", bits},
                                 {"title", Text(LightModeTitle(g))},
                                 {"lamps", lamps}});
    }
    QJsonArray times;
    for (int f = 0; f < FunctionCount; ++f) {
        const ControllerSettings::FunctionTimes& t =
            settings.functions[static_cast<std::size_t>(f)];
        times.append(QJsonObject{{"function", f + 1}, {"off", t.offMs}, {"on", t.onMs}});
    }
    QJsonArray curve;
    for (const int value : settings.curve) curve.append(value);
    const std::string& pwm = PwmText(settings.pwm);
    QJsonObject root;
    root["cvs"] = cvs;
    root["named_cvs"] = static_cast<int>(named.count());
    root["loco_number"] = settings.LocoNumber();
    root["inertia"] = settings.inertia;
    // pwm and pwm_khz are both null when PwmText has no text for the index, while pwm_index always
    // gives the raw value.
    root["pwm"] = pwm.empty() ? QJsonValue() : QJsonValue(Text(pwm));
    root["pwm_index"] = settings.pwm;
    // The frequency as a number beside the German text, for scripts.
    root["pwm_khz"] = pwm.empty() ? QJsonValue() : QJsonValue(PwmKilohertz(settings.pwm));
    root["start_light_mode"] = settings.startLightMode;
    root["light_modes"] = modes;
    root["function_times_ms"] = times;
    root["curve"] = curve;
    return Json(root);
}
