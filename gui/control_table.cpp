// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/control_table.h"

#include "core/settings.h"
#include "editor/light_modes.h"

namespace {

// The row fields run x, y, width, height, text, then min, max, look and tool tip. The two CV lists
// carry their captions as tool tips, and the preview canvas lies inside the frame listed after it.
std::vector<ControlRow> FilesPage() {
    return {
        {Id::LoadListButton, "LoadListButton", ControlKind::PushButton, 510, 250, 180, 40,
         "CV-Liste laden"},
        {Id::FileStatusText, "FileStatusText", ControlKind::TextLabel, 10, 550, 490, 20, "", 0, 0,
         LabelLook::Bordered},
        {Id::FileCvList, "FileCvList", ControlKind::ListView, 10, 10, 400, 530, "", 0, 0,
         LabelLook::Plain, "Zuletzt eingelesene CVs"},
        {Id::CvValueList, "CvValueList", ControlKind::ListView, 420, 10, 80, 530, "", 0, 0,
         LabelLook::Plain, "Tatsächlicher Inhalt der CVs"},
        {Id::SaveListButton, "SaveListButton", ControlKind::PushButton, 510, 300, 180, 40,
         "CV-Liste speichern"},
        {Id::SheetButton, "SheetButton", ControlKind::PushButton, 510, 350, 180, 40,
         "Datenblatt speichern"},
        {Id::PreviewCanvas, "PreviewCanvas", ControlKind::Canvas, 521, 35, 157, 132},
        {Id::PreviewFrame, "PreviewFrame", ControlKind::TextLabel, 510, 10, 180, 200, "Voransicht",
         0, 0, LabelLook::Framed},
        {Id::LocoNumberLabel, "LocoNumberLabel", ControlKind::TextLabel, 520, 180, 160, 20, "Lok",
         0, 0, LabelLook::Centred},
    };
}

// The progress bar runs from 0 to LastCv because the controller handlers set it to the number of
// the CV being started and back to 0 at the end. The port combo starts with "COM1" as its text.
// The access buttons stack down the right column 50 pixels apart.
std::vector<ControlRow> ControllerPage() {
    return {
        {Id::TestPortButton, "TestPortButton", ControlKind::PushButton, 480, 100, 200, 40,
         "Schnittstelle testen"},
        {Id::ReadButton, "ReadButton", ControlKind::PushButton, 480, 150, 200, 40,
         "Lokfahrtregler auslesen"},
        {Id::WriteButton, "WriteButton", ControlKind::PushButton, 480, 200, 200, 40,
         "Lokfahrtregler beschreiben"},
        {Id::ReportFrame, "ReportFrame", ControlKind::TextLabel, 10, 10, 460, 500, "Report...", 0,
         0, LabelLook::Framed},
        {Id::ReportList, "ReportList", ControlKind::ListView, 10, 30, 460, 530},
        {Id::SaveReportButton, "SaveReportButton", ControlKind::PushButton, 480, 10, 200, 20,
         "Reportliste speichern"},
        {Id::ProgressBar, "ProgressBar", ControlKind::ProgressBar, 0, 565, 698, 10, "", 0, LastCv},
        {Id::ClearReportButton, "ClearReportButton", ControlKind::PushButton, 480, 40, 200, 20,
         "Reportliste löschen"},
        {Id::PortCombo, "PortCombo", ControlKind::ComboBox, 480, 80, 200, 20, "COM1"},
        {Id::CompareButton, "CompareButton", ControlKind::PushButton, 480, 250, 200, 40,
         "Mit Lokfahrtregler vergleichen"},
        {Id::WriteChangesButton, "WriteChangesButton", ControlKind::PushButton, 480, 300, 200, 40,
         "Nur Änderungen schreiben"},
        {Id::UndoButton, "UndoButton", ControlKind::PushButton, 480, 350, 200, 40,
         "Letztes Schreiben rückgängig"},
        {Id::HistoryButton, "HistoryButton", ControlKind::PushButton, 480, 400, 200, 40,
         "Verlauf..."},
        {Id::FastBox, "FastBox", ControlKind::CheckBox, 480, 450, 200, 20, "Schnell"},
        {Id::EscHint, "EscHint", ControlKind::TextLabel, 480, 500, 200, 40,
         "Esc bricht den Zugriff\rnach der laufenden CV ab"},
    };
}

std::vector<ControlRow> MotorPage() {
    std::vector<ControlRow> rows = {
        {Id::LocoNumberFrame, "LocoNumberFrame", ControlKind::TextLabel, 535, 360, 150, 50,
         "Loknummer", 0, 0, LabelLook::Framed},
        {Id::InertiaFrame, "InertiaFrame", ControlKind::TextLabel, 535, 420, 150, 50, "Trägheit", 0,
         0, LabelLook::Framed},
        {Id::PwmFrame, "PwmFrame", ControlKind::TextLabel, 535, 480, 150, 50, "PWM-Frequenz", 0, 0,
         LabelLook::Framed},
        {Id::CurveFrame, "CurveFrame", ControlKind::TextLabel, 535, 10, 150, 280,
         "Motorkennlinie\rFahrstufe | Fahrwert", 0, 0, LabelLook::Framed},
        {Id::ComputeCurveButton, "ComputeCurveButton", ControlKind::PushButton, 545, 230, 130, 50,
         "Kurve berechnen"},
        {Id::CurveCanvas, "CurveCanvas", ControlKind::Canvas, 10, 10, 514, 520},
    };
    // Six support points: the first always on step 50, the last on step 0.
    for (int k = 0; k < SupportPointCount; ++k) {
        // The first point's range is TopSpeedStep to TopSpeedStep and the last one's 0 to 0, so
        // neither step can be moved; the points between take 0 to TopSpeedStep.
        const int stepMin = k == 0 ? TopSpeedStep : 0;
        const int stepMax = k == SupportPointCount - 1 ? 0 : TopSpeedStep;
        // Each point is one row, 30 pixels lower than the last: the step spin at x 545 and the
        // value spin at 615, under the frame's heading "Fahrstufe | Fahrwert". With six points the
        // last row sits at y 200 and ends at 220, above the compute button at 230. AccessibleName
        // and DescribeCurve read these id pairs back.
        rows.push_back({Id::FirstStepSpin + 2 * k, "StepSpin", ControlKind::SpinBox, 545,
                        50 + 30 * k, 60, 20, "", stepMin, stepMax});
        // Every value spin takes the range of the first curve CV.
        rows.push_back({Id::FirstValueSpin + 2 * k, "ValueSpin", ControlKind::SpinBox, 615,
                        50 + 30 * k, 60, 20, "", MeaningOfCv(Cv::CurveFirst).min,
                        MeaningOfCv(Cv::CurveFirst).max});
    }
    // Two decimal digits make the loco number.
    const CvMeaning& digit = MeaningOfCv(Cv::LocoUnits);
    // The top is the two-digit number made of the largest digit twice: a digit range of 0 to 9
    // gives 0 to 99.
    rows.push_back({Id::LocoNumberSpin, "LocoNumberSpin", ControlKind::SpinBox, 585, 380, 60, 20,
                    "", digit.min, 10 * digit.max + digit.max});
    const CvMeaning& inertia = MeaningOfCv(Cv::Inertia);
    rows.push_back({Id::InertiaSpin, "InertiaSpin", ControlKind::SpinBox, 585, 440, 60, 20, "",
                    inertia.min, inertia.max});
    const CvMeaning& pwm = MeaningOfCv(Cv::Pwm);
    rows.push_back(
        {Id::PwmSpin, "PwmSpin", ControlKind::SpinBox, 565, 500, 100, 20, "", pwm.min, pwm.max});
    return rows;
}

// The page is built as the start mode spin, then the mode frames, the two pictures with their
// views, the lamp boxes, and last the function time frames and spins.
std::vector<ControlRow> LightPage() {
    std::vector<ControlRow> rows = {
        {Id::StartLightModeFrame, "StartLightModeFrame", ControlKind::TextLabel, 580, 5, 110, 70,
         "Start mit \rLichtmodus", 0, 0, LabelLook::Framed},
        {Id::StartLightModeSpin, "StartLightModeSpin", ControlKind::SpinBox, 610, 50, 70, 20, "",
         MeaningOfCv(Cv::StartLightMode).min, MeaningOfCv(Cv::StartLightMode).max},
    };
    // Each mode frame is 140 pixels below the last; the picture views and lamp boxes use the same
    // 140 step, so they fall into their mode's frame.
    for (int k = 0; k < 4; ++k)
        rows.push_back({Id::FirstLightModeFrame + k, "LightModeFrame", ControlKind::TextLabel, 5,
                        5 + 140 * k, 565, 135, LightModeTitle(k).c_str(), 0, 0, LabelLook::Framed});
    // Each picture is made and drawn right before the views that show it.
    const ControlId images[2] = {Id::LightPictureA, Id::LightPictureB};
    // A picture's image row comes first, then its four views, each naming that image. The id
    // offset is 4 * picture + mode, and x is 65 for the left picture and 345 for the right.
    // Picture 1, mode 2 is offset 6 at x 345, y 305.
    for (int p = 0; p < 2; ++p) {
        rows.push_back({images[p], p == 0 ? "LightPictureA" : "LightPictureB", ControlKind::Image,
                        0, 0, 165, 112});
        for (int k = 0; k < 4; ++k)
            rows.push_back({Id::FirstLightPictureView + 4 * p + k, "LightPictureView",
                            ControlKind::ImageView, p == 0 ? 65 : 345, 25 + 140 * k, 165, 112, "",
                            0, 0, LabelLook::Plain, "", images[p]});
    }
    // Per light mode: four places across the row, white above red at each.
    static const int kColumns[LightPlaceCount] = {15, 240, 305, 520};
    // Columns 15 and 240 flank the left picture (x 65 to 230), and 305 and 520 the right one (345
    // to 510), matching the places DescribeLightPicture reads for each picture. A white box of
    // mode g sits at y 50 + 140g and a red one at 70 + 140g; mode 1 puts them at 190 and 210.
    for (int g = 0; g < LightModeCount; ++g)
        for (int k = LampCount - 1; k >= 0; --k) {
            const LightLamp lamp = LampOfBit(k);
            rows.push_back({LightBoxId(g, k), "LightBox", ControlKind::CheckBox,
                            kColumns[lamp.place], (lamp.white ? 50 : 70) + 140 * g, 40, 20,
                            lamp.white ? "W" : "R"});
        }
    // The lines "Aus" and "Ein" of each title, with one empty line between them, label the
    // function's two spins below.
    static const char* const kFunctionTitles[FunctionCount] = {"Funktion 1\rin ms\rAus\r\rEin",
                                                               "Funktion 2\rin ms\rAus\r\rEin",
                                                               "Funktion 3\rin ms\rAus\r\rEin"};
    for (int f = 0; f < FunctionCount; ++f)
        rows.push_back({Id::FirstFunctionTimeFrame + f, "FunctionTimeFrame", ControlKind::TextLabel,
                        580, 270 + 100 * f, 110, 90, kFunctionTitles[f], 0, 0,
                        LabelLook::Bordered});
    // Spin i belongs to function i / 2 + 1, the off time for even i and the on time for odd i.
    // With y = 300 + 100 * (i / 2) + 30 * (i % 2), i = 3 lands at 430, inside the second frame
    // (370 to 460).
    for (int i = 0; i < FunctionTimeCount; ++i)
        rows.push_back({Id::FirstFunctionTimeSpin + i, "FunctionTimeSpin", ControlKind::SpinBox,
                        610, 300 + 100 * (i / 2) + 30 * (i % 2), 70, 20, "",
                        MeaningOfCv(Cv::FirstFunctionTime + i).min,
                        MeaningOfCv(Cv::FirstFunctionTime + i).max});
    return rows;
}

}  // namespace

// The table is built on the first call only; every later call returns a reference to the same
// vector.
const std::vector<PageRow>& ControlTable() {
    static const std::vector<PageRow> pages = {
        {"PC-Dateien", FilesPage()},
        {"Lokfahrtregler", ControllerPage()},
        {"Motor-Einstellungen", MotorPage()},
        {"Einstellungen Licht und Schaltfunktionen", LightPage()},
    };
    return pages;
}
