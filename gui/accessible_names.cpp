// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessible_names.h"

#include <QStringList>

#include "core/settings.h"
#include "editor/controls.h"
#include "editor/light_modes.h"
#include "gui/qt_text.h"

// Single controls get fixed German names from the switch. The curve spins, light boxes, picture
// views and function spins after it build their names from the id's offset in its range. Any other
// id falls through to the empty text.
QString AccessibleName(ControlId id) {
    switch (id) {
        case Id::MainTabs:
            return "Seiten";
        case Id::LoadListButton:
            return "CV-Liste laden";
        case Id::FileCvList:
            return "Zuletzt eingelesene CVs";
        case Id::CvValueList:
            // Texts with umlauts are taken explicitly as UTF-8; the plain ASCII names go in as
            // literals.
            return QString::fromUtf8("Tatsächlicher Inhalt der CVs");
        case Id::SaveListButton:
            return "CV-Liste speichern";
        case Id::SheetButton:
            return "Datenblatt speichern";
        case Id::TestPortButton:
            return "Schnittstelle testen";
        case Id::ReadButton:
            return "Lokfahrtregler auslesen";
        case Id::WriteButton:
            return "Lokfahrtregler beschreiben";
        case Id::CompareButton:
            return "Mit Lokfahrtregler vergleichen";
        case Id::WriteChangesButton:
            return QString::fromUtf8("Nur Änderungen schreiben");
        case Id::UndoButton:
            return QString::fromUtf8("Letztes Schreiben rückgängig");
        case Id::HistoryButton:
            return "Verlauf...";
        case Id::ReportList:
            return "Report";
        case Id::SaveReportButton:
            return "Reportliste speichern";
        case Id::ClearReportButton:
            return QString::fromUtf8("Reportliste löschen");
        case Id::PortCombo:
            return "Port";
        case Id::ProgressBar:
            return "Fortschritt";
        case Id::FastBox:
            return "Schnell";
        case Id::PreviewCanvas:
            return "Voransicht der Motorkennlinie";
        case Id::CurveCanvas:
            return "Motorkennlinie";
        case Id::ComputeCurveButton:
            return "Kurve berechnen";
        case Id::LocoNumberSpin:
            return "Loknummer";
        case Id::InertiaSpin:
            return QString::fromUtf8("Trägheit");
        case Id::PwmSpin:
            return "PWM-Frequenz";
        case Id::StartLightModeSpin:
            return "Start mit Lichtmodus";
        default:
            break;
    }
    // From FirstStepSpin on, step and value spins alternate as MotorPage creates them: an even
    // offset is a step, and offset / 2 + 1 is the point. Offset 5 gives "Motorkennlinie, Punkt 3,
    // Fahrwert".
    if (id >= Id::FirstStepSpin && id <= Id::LastValueSpin) {
        const int point = (id - Id::FirstStepSpin) / 2 + 1;
        const bool step = (id - Id::FirstStepSpin) % 2 == 0;
        return QString("Motorkennlinie, Punkt %1, %2")
            .arg(point)
            .arg(step ? "Fahrstufe" : "Fahrwert");
    }
    // A light check box is named by its mode counted from 1, the same colour letter its box shows,
    // and the name of its place.
    if (const auto box = LightBoxOf(id)) {
        const LightLamp lamp = LampOfBit(box->bit);
        return QString("Lichtmodus %1, %2 %3")
            .arg(box->mode + 1)
            .arg(lamp.white ? "W" : "R")
            .arg(QtText(LightPlaceName(lamp.place)));
    }
    // The first LightModeCount views show the left picture and the rest the right one; the row is
    // the offset modulo LightModeCount, counted from 1. With four modes, offset 6 gives
    // "Lichtmodus 3, Bild rechts".
    if (id >= Id::FirstLightPictureView && id < Id::FirstLightPictureView + LightPictureCount) {
        const int row = (id - Id::FirstLightPictureView) % LightModeCount + 1;
        const bool left = id < Id::FirstLightPictureView + LightModeCount;
        return QString("Lichtmodus %1, Bild %2").arg(row).arg(left ? "links" : "rechts");
    }
    // Each function has two spins, the off time first: offset 3 gives "Funktion 2, Ein in ms".
    if (id >= Id::FirstFunctionTimeSpin && id <= Id::LastFunctionTimeSpin) {
        const int function = (id - Id::FirstFunctionTimeSpin) / 2 + 1;
        const bool off = (id - Id::FirstFunctionTimeSpin) % 2 == 0;
        return QString("Funktion %1, %2 in ms").arg(function).arg(off ? "Aus" : "Ein");
    }
    return {};
}

// The points come from the spin boxes' current states, not from the CVs; each value spin is found
// at FirstValueSpin + 2k, paired with its step spin.
QString DescribeCurve(const Controls& controls) {
    QStringList points;
    for (int k = 0; k < SupportPointCount; ++k)
        points << QString("Punkt %1: Fahrstufe %2, Fahrwert %3")
                      .arg(k + 1)
                      .arg(controls.GetState(Id::FirstStepSpin + 2 * k))
                      .arg(controls.GetState(Id::FirstValueSpin + 2 * k));
    return QString::fromUtf8("Stützpunkte der Motorkennlinie. ") + points.join("; ") + ".";
}

// The step range named runs from 0 to TopSpeedStep; the exact support points are left to the motor
// page.
QString DescribePreview() {
    return QString::fromUtf8(
               "Die Motorkennlinie der CV-Liste, verkleinert: Fahrwert über den Fahrstufen "
               "0 bis %1. Ihre Stützpunkte nennt die Seite Motor-Einstellungen.")
        .arg(TopSpeedStep);
}

QString DescribeLightPicture(const Controls& controls, ControlId view) {
    // Here the row stays 0-based, as LightBoxId takes it, and four views per picture are assumed:
    // view offset 6 is row 2 (the third mode) of the right picture.
    const int row = (view - Id::FirstLightPictureView) % 4;
    const bool left = view < Id::FirstLightPictureView + 4;
    // The left picture's arrow points to the chimney, the right one's to the cab; the
    // boxes of the row's places 0 and 1 flank the left picture, 2 and 3 the right one.
    QString text = QString::fromUtf8(left ? "Lok mit Pfeil zum Schornstein."
                                          : "Lok mit Pfeil zum Führerhaus.");
    QStringList ends;
    // The left picture reads places 0 and 1 and the right one places 2 and 3, each for its white
    // and its red lamp.
    for (int place = left ? 0 : 2; place < (left ? 2 : 4); ++place) {
        const bool whiteLit = controls.GetState(LightBoxId(row, BitOfLamp({place, true}))) != 0;
        const bool redLit = controls.GetState(LightBoxId(row, BitOfLamp({place, false}))) != 0;
        // Both lamps lit names both colours; neither lit reads "aus".
        const QString lit = whiteLit && redLit ? QString::fromUtf8("weiß und rot")
                            : whiteLit         ? QString::fromUtf8("weiß")
                            : redLit           ? QString("rot")
                                               : QString("aus");
        ends << QtText(LightPlaceName(place)) + ": " + lit;
    }
    // The result ends, for example, "Lampen <place 0>: weiß, <place 1>: aus."
    return text + " Lampen " + ends.join(", ") + ".";
}
