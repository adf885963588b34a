// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessible_names.h"

#include "core/settings.h"
#include "editor/light_modes.h"
#include "gui/qt_text.h"

QString AccessibleName(ControlId id) {
    switch (id) {
        case Id::MainTabs: return "Seiten";
        case Id::LoadListButton: return "CV-Liste laden";
        case Id::FileCvList: return "Zuletzt eingelesene CVs";
        case Id::CvValueList: return QString::fromUtf8("Tatsächlicher Inhalt der CVs");
        case Id::SaveListButton: return "CV-Liste speichern";
        case Id::TestPortButton: return "Schnittstelle testen";
        case Id::ReadButton: return "Lokfahrtregler auslesen";
        case Id::WriteButton: return "Lokfahrtregler beschreiben";
        case Id::ReportList: return "Report";
        case Id::SaveReportButton: return "Reportliste speichern";
        case Id::ClearReportButton: return QString::fromUtf8("Reportliste löschen");
        case Id::PortCombo: return "Schnittstelle";
        case Id::ComputeCurveButton: return "Kurve berechnen";
        case Id::LocoNumberSpin: return "Loknummer";
        case Id::InertiaSpin: return QString::fromUtf8("Trägheit");
        case Id::PwmSpin: return "PWM-Frequenz";
        case Id::StartLightModeSpin: return "Start mit Lichtmodus";
        default: break;
    }
    if (id >= Id::FirstStepSpin && id <= Id::LastValueSpin) {
        const int point = (id - Id::FirstStepSpin) / 2 + 1;
        const bool step = (id - Id::FirstStepSpin) % 2 == 0;
        return QString("Motorkennlinie, Punkt %1, %2").arg(point).arg(step ? "Fahrstufe" : "Fahrwert");
    }
    if (const auto box = LightBoxOf(id)) {
        const LightLamp lamp = LampOfBit(box->bit);
        return QString("Lichtmodus %1, %2 %3")
            .arg(box->mode + 1)
            .arg(lamp.white ? "W" : "R")
            .arg(FromWindows1252(LightPlaceName(lamp.place)));
    }
    if (id >= Id::FirstFunctionTimeSpin && id <= Id::LastFunctionTimeSpin) {
        const int function = (id - Id::FirstFunctionTimeSpin) / 2 + 1;
        const bool off = (id - Id::FirstFunctionTimeSpin) % 2 == 0;
        return QString("Funktion %1, %2 in ms").arg(function).arg(off ? "Aus" : "Ein");
    }
    return {};
}
