// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/accessible_names.h"

#include "core/parameter_tables.h"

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
    if (id >= Id::FirstLightBox && id < Id::FirstLightBox + 40 && (id - Id::FirstLightBox) % 10 < 8) {
        const int mode = (id - Id::FirstLightBox) / 10 + 1;
        const int box = (id - Id::FirstLightBox) % 10;
        return QString("Lichtmodus %1, %2 %3").arg(mode).arg(box % 2 == 0 ? "W" : "R").arg(QString::fromStdString(LightPlaceName(box / 2)));
    }
    if (id >= Id::FirstFunctionTimeSpin && id <= Id::LastFunctionTimeSpin) {
        const int function = (id - Id::FirstFunctionTimeSpin) / 2 + 1;
        const bool off = (id - Id::FirstFunctionTimeSpin) % 2 == 0;
        return QString("Funktion %1, %2 in ms").arg(function).arg(off ? "Aus" : "Ein");
    }
    return {};
}
