// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/control_table.h"

#include "core/settings.h"
#include "editor/light_modes.h"

namespace {

std::vector<ControlRow> FilesPage() {
    return {
        {Id::LoadListButton, "LoadListButton", Kind::PushButton, 510, 250, 180, 40,
         "CV-Liste laden"},
        {Id::FileStatusText, "FileStatusText", Kind::TextLabel, 10, 550, 490, 20, "", 0, 0,
         Look::Bordered},
        {Id::FileCvList, "FileCvList", Kind::ListView, 10, 10, 400, 530, "", 0, 0, Look::Plain,
         "Zuletzt eingelesene CVs"},
        {Id::CvValueList, "CvValueList", Kind::ListView, 420, 10, 80, 530, "", 0, 0, Look::Plain,
         "Tatsächlicher Inhalt der CVs"},
        {Id::SaveListButton, "SaveListButton", Kind::PushButton, 510, 300, 180, 40,
         "CV-Liste speichern"},
        {Id::SheetButton, "SheetButton", Kind::PushButton, 510, 350, 180, 40,
         "Datenblatt speichern"},
        {Id::PreviewCanvas, "PreviewCanvas", Kind::Canvas, 521, 35, 157, 132},
        {Id::PreviewFrame, "PreviewFrame", Kind::TextLabel, 510, 10, 180, 200, "Voransicht", 0, 0,
         Look::Framed},
        {Id::LocoNumberLabel, "LocoNumberLabel", Kind::TextLabel, 520, 180, 160, 20, "Lok", 0, 0,
         Look::Centred},
    };
}

std::vector<ControlRow> ControllerPage() {
    return {
        {Id::TestPortButton, "TestPortButton", Kind::PushButton, 480, 100, 200, 40,
         "Schnittstelle testen"},
        {Id::ReadButton, "ReadButton", Kind::PushButton, 480, 150, 200, 40,
         "Lokfahrtregler auslesen"},
        {Id::WriteButton, "WriteButton", Kind::PushButton, 480, 200, 200, 40,
         "Lokfahrtregler beschreiben"},
        {Id::ReportFrame, "ReportFrame", Kind::TextLabel, 10, 10, 460, 500, "Report...", 0, 0,
         Look::Framed},
        {Id::ReportList, "ReportList", Kind::ListView, 10, 30, 460, 530},
        {Id::SaveReportButton, "SaveReportButton", Kind::PushButton, 480, 10, 200, 20,
         "Reportliste speichern"},
        {Id::ProgressBar, "ProgressBar", Kind::ProgressBar, 0, 565, 698, 10, "", 0, LastCv},
        {Id::ClearReportButton, "ClearReportButton", Kind::PushButton, 480, 40, 200, 20,
         "Reportliste löschen"},
        {Id::PortCombo, "PortCombo", Kind::ComboBox, 480, 80, 200, 20, "COM1"},
        {Id::CompareButton, "CompareButton", Kind::PushButton, 480, 250, 200, 40,
         "Mit Lokfahrtregler vergleichen"},
        {Id::WriteChangesButton, "WriteChangesButton", Kind::PushButton, 480, 300, 200, 40,
         "Nur Änderungen schreiben"},
        {Id::UndoButton, "UndoButton", Kind::PushButton, 480, 350, 200, 40,
         "Letztes Schreiben rückgängig"},
        {Id::HistoryButton, "HistoryButton", Kind::PushButton, 480, 400, 200, 40, "Verlauf..."},
        {Id::FastBox, "FastBox", Kind::CheckBox, 480, 450, 200, 20, "Schnell"},
        {Id::EscHint, "EscHint", Kind::TextLabel, 480, 500, 200, 40,
         "Esc bricht den Zugriff\rnach der laufenden CV ab"},
    };
}

std::vector<ControlRow> MotorPage() {
    std::vector<ControlRow> rows = {
        {Id::LocoNumberFrame, "LocoNumberFrame", Kind::TextLabel, 535, 360, 150, 50, "Loknummer", 0,
         0, Look::Framed},
        {Id::InertiaFrame, "InertiaFrame", Kind::TextLabel, 535, 420, 150, 50, "Trägheit", 0, 0,
         Look::Framed},
        {Id::PwmFrame, "PwmFrame", Kind::TextLabel, 535, 480, 150, 50, "PWM-Frequenz", 0, 0,
         Look::Framed},
        {Id::CurveFrame, "CurveFrame", Kind::TextLabel, 535, 10, 150, 280,
         "Motorkennlinie\rFahrstufe | Fahrwert", 0, 0, Look::Framed},
        {Id::ComputeCurveButton, "ComputeCurveButton", Kind::PushButton, 545, 230, 130, 50,
         "Kurve berechnen"},
        {Id::CurveCanvas, "CurveCanvas", Kind::Canvas, 10, 10, 514, 520},
    };
    // Six support points: the first always on step 50, the last on step 0.
    for (int k = 0; k < SupportPointCount; ++k) {
        const int stepMin = k == 0 ? TopSpeedStep : 0;
        const int stepMax = k == SupportPointCount - 1 ? 0 : TopSpeedStep;
        rows.push_back({Id::FirstStepSpin + 2 * k, "StepSpin", Kind::SpinBox, 545, 50 + 30 * k, 60,
                        20, "", stepMin, stepMax});
        rows.push_back({Id::FirstValueSpin + 2 * k, "ValueSpin", Kind::SpinBox, 615, 50 + 30 * k,
                        60, 20, "", MeaningOfCv(Cv::CurveFirst).min,
                        MeaningOfCv(Cv::CurveFirst).max});
    }
    // Two decimal digits make the loco number.
    const CvMeaning& digit = MeaningOfCv(Cv::LocoUnits);
    rows.push_back({Id::LocoNumberSpin, "LocoNumberSpin", Kind::SpinBox, 585, 380, 60, 20, "",
                    digit.min, 10 * digit.max + digit.max});
    const CvMeaning& inertia = MeaningOfCv(Cv::Inertia);
    rows.push_back({Id::InertiaSpin, "InertiaSpin", Kind::SpinBox, 585, 440, 60, 20, "",
                    inertia.min, inertia.max});
    const CvMeaning& pwm = MeaningOfCv(Cv::Pwm);
    rows.push_back(
        {Id::PwmSpin, "PwmSpin", Kind::SpinBox, 565, 500, 100, 20, "", pwm.min, pwm.max});
    return rows;
}

std::vector<ControlRow> LightPage() {
    std::vector<ControlRow> rows = {
        {Id::StartLightModeFrame, "StartLightModeFrame", Kind::TextLabel, 580, 5, 110, 70,
         "Start mit \rLichtmodus", 0, 0, Look::Framed},
        {Id::StartLightModeSpin, "StartLightModeSpin", Kind::SpinBox, 610, 50, 70, 20, "",
         MeaningOfCv(Cv::StartLightMode).min, MeaningOfCv(Cv::StartLightMode).max},
    };
    for (int k = 0; k < 4; ++k)
        rows.push_back({Id::FirstLightModeFrame + k, "LightModeFrame", Kind::TextLabel, 5,
                        5 + 140 * k, 565, 135, LightModeTitle(k).c_str(), 0, 0, Look::Framed});
    // Each picture is made and drawn right before the views that show it.
    const ControlId images[2] = {Id::LightPictureA, Id::LightPictureB};
    for (int p = 0; p < 2; ++p) {
        rows.push_back(
            {images[p], p == 0 ? "LightPictureA" : "LightPictureB", Kind::Image, 0, 0, 165, 112});
        for (int k = 0; k < 4; ++k)
            rows.push_back({Id::FirstLightPictureView + 4 * p + k, "LightPictureView",
                            Kind::ImageView, p == 0 ? 65 : 345, 25 + 140 * k, 165, 112, "", 0, 0,
                            Look::Plain, "", images[p]});
    }
    // Per light mode: four places across the row, white above red at each.
    static const int kColumns[LightPlaceCount] = {15, 240, 305, 520};
    for (int g = 0; g < LightModeCount; ++g)
        for (int k = LampCount - 1; k >= 0; --k) {
            const LightLamp lamp = LampOfBit(k);
            rows.push_back({LightBoxId(g, k), "LightBox", Kind::CheckBox, kColumns[lamp.place],
                            (lamp.white ? 50 : 70) + 140 * g, 40, 20, lamp.white ? "W" : "R"});
        }
    static const char* const kFunctionTitles[FunctionCount] = {"Funktion 1\rin ms\rAus\r\rEin",
                                                               "Funktion 2\rin ms\rAus\r\rEin",
                                                               "Funktion 3\rin ms\rAus\r\rEin"};
    for (int f = 0; f < FunctionCount; ++f)
        rows.push_back({Id::FirstFunctionTimeFrame + f, "FunctionTimeFrame", Kind::TextLabel, 580,
                        270 + 100 * f, 110, 90, kFunctionTitles[f], 0, 0, Look::Bordered});
    for (int i = 0; i < FunctionTimeCount; ++i)
        rows.push_back({Id::FirstFunctionTimeSpin + i, "FunctionTimeSpin", Kind::SpinBox, 610,
                        300 + 100 * (i / 2) + 30 * (i % 2), 70, 20, "",
                        MeaningOfCv(Cv::FirstFunctionTime + i).min,
                        MeaningOfCv(Cv::FirstFunctionTime + i).max});
    return rows;
}

}  // namespace

const std::vector<PageRow>& ControlTable() {
    static const std::vector<PageRow> pages = {
        {"PC-Dateien", FilesPage()},
        {"Lokfahrtregler", ControllerPage()},
        {"Motor-Einstellungen", MotorPage()},
        {"Einstellungen Licht und Schaltfunktionen", LightPage()},
    };
    return pages;
}
