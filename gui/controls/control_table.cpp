// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/control_table.h"

#include <map>

#include "core/settings.h"
#include "gui/controls/accessible_names.h"
#include "gui/handlers/handlers.h"
#include "gui/handlers/route.h"

namespace {

// Lets each row write its geometry as one braced {x, y, width, height}; Row copies the four fields
// into the row in that order.
struct Place {
    int x, y, width, height;
};

// One row: the control's id, name, kind and place, then what else it has, by name.
ControlRow Row(ControlId id, const char* name, ControlKind kind, Place place,
               ControlOptions options = {}) {
    // ControlRow derives from ControlOptions, so aggregate initialisation fills the base first and
    // then id, name, kind, x, y, width and height.
    return {options, id, name, kind, place.x, place.y, place.width, place.height};
}

// The kinds most rows have, by short names.
constexpr auto Button = ControlKind::PushButton;
constexpr auto Label = ControlKind::TextLabel;
constexpr auto List = ControlKind::ListView;
constexpr auto Spin = ControlKind::SpinBox;

// Rows are listed in creation order, which is also the order Tab moves through them, not their
// order on screen: LoadListButton at x 510 comes before FileCvList at x 10. PreviewCanvas {521,
// 35, 157, 132} lies inside PreviewFrame {510, 10, 180, 200}, which is made after it.
std::vector<ControlRow> FilesPage() {
    return {
        Row(Id::LoadListButton, "LoadListButton", Button, {510, 250, 180, 40},
            {.text = "CV-Liste laden", .keys = "Ctrl+O", .route = Route<LoadCvList>}),
        Row(Id::FileStatusText, "FileStatusText", Label, {10, 550, 490, 20},
            {.look = LabelLook::Bordered}),
        Row(Id::FileCvList, "FileCvList", List, {10, 10, 400, 530},
            {.toolTip = "Zuletzt eingelesene CVs", .accessibleName = "Zuletzt eingelesene CVs"}),
        Row(Id::CvValueList, "CvValueList", List, {420, 10, 80, 530},
            {.toolTip = "Tatsächlicher Inhalt der CVs",
             .accessibleName = "Tatsächlicher Inhalt der CVs",
             .route = Route<RefreshCvList>}),
        Row(Id::SaveListButton, "SaveListButton", Button, {510, 300, 180, 40},
            {.text = "CV-Liste speichern", .keys = "Ctrl+S", .route = Route<SaveCvList>}),
        Row(Id::SheetButton, "SheetButton", Button, {510, 350, 180, 40},
            {.text = "Datenblatt speichern",
             .keys = "Ctrl+P",
             .route = Route<SaveDataSheetClicked>}),
        Row(Id::TakeOverButton, "TakeOverButton", Button, {510, 400, 180, 40},
            {.text = "Übernehmen von...", .route = Route<TakeOverClicked>}),
        Row(Id::LocoListButton, "LocoListButton", Button, {510, 450, 180, 40},
            {.text = "Lokliste...", .route = Route<LocoListClicked>}),
        Row(Id::PreviewCanvas, "PreviewCanvas", ControlKind::Canvas, {521, 35, 157, 132},
            {.accessibleName = "Voransicht der Motorkennlinie", .describe = DescribePreview}),
        Row(Id::PreviewFrame, "PreviewFrame", Label, {510, 10, 180, 200},
            {.text = "Voransicht", .look = LabelLook::Framed}),
        Row(Id::LocoNumberLabel, "LocoNumberLabel", Label, {520, 180, 160, 20},
            {.text = "Lok", .look = LabelLook::Centred}),
    };
}

std::vector<ControlRow> ControllerPage() {
    // The progress bar runs from 0 to LastCv, so a value of LastCv shows it full. "COM1" is the
    // combo box's starting edit text, not an item of its list.
    return {
        Row(Id::TestPortButton, "TestPortButton", Button, {480, 100, 200, 40},
            {.text = "Schnittstelle testen", .route = Route<TestPortClicked>}),
        Row(Id::ReadButton, "ReadButton", Button, {480, 150, 200, 40},
            {.text = "Lokfahrtregler auslesen", .keys = "Ctrl+R", .route = Route<ReadClicked>}),
        Row(Id::WriteButton, "WriteButton", Button, {480, 200, 200, 40},
            {.text = "Lokfahrtregler beschreiben", .route = Route<WriteClicked>}),
        Row(Id::ReportFrame, "ReportFrame", Label, {10, 10, 460, 500},
            {.text = "Report...", .look = LabelLook::Framed}),
        Row(Id::ReportList, "ReportList", List, {10, 30, 460, 530}, {.accessibleName = "Report"}),
        Row(Id::SaveReportButton, "SaveReportButton", Button, {480, 10, 200, 20},
            {.text = "Reportliste speichern", .route = Route<SaveReportClicked>}),
        Row(Id::ProgressBar, "ProgressBar", ControlKind::ProgressBar, {0, 565, 698, 10},
            {.min = 0, .max = LastCv, .accessibleName = "Fortschritt"}),
        Row(Id::ClearReportButton, "ClearReportButton", Button, {480, 40, 200, 20},
            {.text = "Reportliste löschen", .route = Route<ClearReportClicked>}),
        Row(Id::PortCombo, "PortCombo", ControlKind::ComboBox, {480, 80, 200, 20},
            {.text = "COM1", .accessibleName = "Port"}),
        Row(Id::CompareButton, "CompareButton", Button, {480, 250, 200, 40},
            {.text = "Mit Lokfahrtregler vergleichen", .route = Route<CompareClicked>}),
        Row(Id::WriteChangesButton, "WriteChangesButton", Button, {480, 300, 200, 40},
            {.text = "Nur Änderungen schreiben", .route = Route<WriteChangesClicked>}),
        Row(Id::UndoButton, "UndoButton", Button, {480, 350, 200, 40},
            {.text = "Letztes Schreiben rückgängig", .route = Route<UndoClicked>}),
        Row(Id::HistoryButton, "HistoryButton", Button, {480, 400, 200, 40},
            {.text = "Verlauf...", .route = Route<HistoryClicked>}),
        Row(Id::FastBox, "FastBox", ControlKind::CheckBox, {480, 450, 200, 20},
            {.text = "Schnell", .route = Route<FastBoxClicked>}),
        Row(Id::EscHint, "EscHint", Label, {480, 500, 200, 40},
            {.text = "Esc bricht den Zugriff\rnach der laufenden CV ab"}),
    };
}

// Six support points, a StepSpin and a ValueSpin each: the first point always on step 50,
// the last on step 0.
void AddSupportPoints(std::vector<ControlRow>& rows) {
    // Every ValueSpin takes its range from the meaning of the first curve CV, so all of them share
    // one range.
    const CvMeaning& value = MeaningOfCv(Cv::CurveFirst);
    for (int k = 0; k < SupportPointCount; ++k) {
        // Each point's row sits 30 below the one before: k = 0 at y 50, k = 2 at y 110.
        const int y = 50 + 30 * k;
        // For k = 0 the range collapses to TopSpeedStep alone, and for the last point to 0 alone,
        // so those two spins cannot move; the points between span 0 to TopSpeedStep. All StepSpins
        // share one name, and only the role's k and column tell them apart.
        rows.push_back(Row(StepSpinId(k), "StepSpin", Spin, {545, y, 60, 20},
                           {.min = k == 0 ? TopSpeedStep : 0,
                            .max = k == SupportPointCount - 1 ? 0 : TopSpeedStep,
                            .role = CurveSpin{k, CurveColumn::Step},
                            .route = Route<StepSpinChanged>}));
        // The value spin sits at x 615, 10 to the right of the step spin's end (545 + 60 = 605).
        rows.push_back(Row(ValueSpinId(k), "ValueSpin", Spin, {615, y, 60, 20},
                           {.min = value.min,
                            .max = value.max,
                            .role = CurveSpin{k, CurveColumn::Value},
                            .route = Route<ValueSpinChanged>}));
    }
}

std::vector<ControlRow> MotorPage() {
    std::vector<ControlRow> rows = {
        Row(Id::LocoNumberFrame, "LocoNumberFrame", Label, {535, 360, 150, 50},
            {.text = "Loknummer", .look = LabelLook::Framed}),
        Row(Id::InertiaFrame, "InertiaFrame", Label, {535, 420, 150, 50},
            {.text = "Trägheit", .look = LabelLook::Framed}),
        Row(Id::PwmFrame, "PwmFrame", Label, {535, 480, 150, 50},
            {.text = "PWM-Frequenz", .look = LabelLook::Framed}),
        Row(Id::CurveFrame, "CurveFrame", Label, {535, 10, 150, 280},
            {.text = "Motorkennlinie\rFahrstufe | Fahrwert", .look = LabelLook::Framed}),
        Row(Id::ComputeCurveButton, "ComputeCurveButton", Button, {545, 230, 130, 50},
            {.text = "Kurve berechnen", .route = Route<ComputeCurve>}),
        Row(Id::CurveCanvas, "CurveCanvas", ControlKind::Canvas, {10, 10, 514, 520},
            {.accessibleName = "Motorkennlinie", .describe = DescribeCurve}),
    };
    // The support points are appended after the frames, the compute button and the curve canvas,
    // so in creation order they follow those.
    AddSupportPoints(rows);
    // The curve tools, in the free space between "Kurve berechnen" and "Loknummer"; made
    // after the support points, so Tab reaches them on the way from those to the number.
    const std::vector<ControlRow> tools = {
        Row(Id::StraightCurveButton, "StraightCurveButton", Button, {535, 292, 150, 22},
            {.text = "Gerade", .route = Route<StraightenCurve>}),
        Row(Id::MatchEndsButton, "MatchEndsButton", Button, {535, 314, 150, 22},
            {.text = "Enden angleichen", .route = Route<MatchEndsClicked>}),
        Row(Id::ReferenceCurveButton, "ReferenceCurveButton", Button, {535, 336, 150, 22},
            {.text = kReferenceCurveText, .route = Route<ReferenceCurveClicked>}),
        Row(Id::CurveDeviationText, "CurveDeviationText", Label, {10, 535, 514, 20}),
    };
    // Appended at the end, so the tools follow the twelve support point spins and come before the
    // number, inertia and PWM spins below.
    rows.insert(rows.end(), tools.begin(), tools.end());
    const CvMeaning& digit = MeaningOfCv(Cv::LocoUnits);  // two of them make the loco number
    const CvMeaning& inertia = MeaningOfCv(Cv::Inertia);
    const CvMeaning& pwm = MeaningOfCv(Cv::Pwm);
    // The range spans two digits of the LocoUnits CV: if digit.max were 9, the spin would reach 10
    // * 9 + 9 = 99.
    rows.push_back(Row(Id::LocoNumberSpin, "LocoNumberSpin", Spin, {585, 380, 60, 20},
                       {.min = digit.min,
                        .max = 10 * digit.max + digit.max,
                        .accessibleName = "Loknummer",
                        .route = Route<LocoNumberChanged>}));
    rows.push_back(Row(Id::InertiaSpin, "InertiaSpin", Spin, {585, 440, 60, 20},
                       {.min = inertia.min,
                        .max = inertia.max,
                        .accessibleName = "Trägheit",
                        .route = Route<InertiaChanged>}));
    // Wider than the other two spins, but with the same centre (565 + 50 = 585 + 30 = 615). A
    // number typed into it is read as PwmText rather than as a whole number.
    rows.push_back(Row(Id::PwmSpin, "PwmSpin", Spin, {565, 500, 100, 20},
                       {.min = pwm.min,
                        .max = pwm.max,
                        .accessibleName = "PWM-Frequenz",
                        .typed = TypedNumber::PwmText,
                        .route = Route<PwmChanged>}));
    return rows;
}

// Per light mode a frame, a view of each of the two pictures, and eight boxes: four places
// across the row, white above red at each. Each picture is made and drawn right before
// its views.
void AddLightModes(std::vector<ControlRow>& rows) {
    // One frame per mode, 140 apart and 135 tall, leaving 5 between frames: g = 0 at y 5, g = 1 at
    // y 145.
    for (int g = 0; g < LightModeCount; ++g)
        rows.push_back(Row(LightModeFrameId(g), "LightModeFrame", Label, {5, 5 + 140 * g, 565, 135},
                           {.text = LightModeTitle(g).c_str(), .look = LabelLook::Framed}));
    // The two pictures: the id of the bitmap, its row name, the side its views stand for, and the
    // x of its views.
    const struct {
        ControlId bitmap;
        const char* name;
        PictureSide side;
        int x;
    } pictures[] = {{Id::LightPictureA, "LightPictureA", PictureSide::Left, 65},
                    {Id::LightPictureB, "LightPictureB", PictureSide::Right, 345}};
    for (const auto& picture : pictures) {
        // The bitmap row gets no widget of its own. Its place holds only its size, 165 by 112,
        // which matches each of its views. Each view finds it through .bitmap.
        rows.push_back(Row(picture.bitmap, picture.name, ControlKind::Bitmap, {0, 0, 165, 112}));
        for (int g = 0; g < LightModeCount; ++g) {
            // Each view sits 20 below the top of its mode's frame, e.g. y 165 for g = 1.
            rows.push_back(Row(LightPictureViewId(g, picture.side), "LightPictureView",
                               ControlKind::BitmapView, {picture.x, 25 + 140 * g, 165, 112},
                               {.bitmap = picture.bitmap,
                                .role = LightPicture{g, picture.side},
                                .describe = DescribeLightPicture}));
        }
    }
    // Indexed by lamp.place; gives the x of a white and red pair of boxes.
    static const int kColumns[LightPlaceCount] = {15, 240, 305, 520};
    // Within a mode, boxes are made from the highest lamp bit down to bit 0, and the role keeps
    // the bit number k, not the position in the loop.
    for (int g = 0; g < LightModeCount; ++g)
        for (int k = LampCount - 1; k >= 0; --k) {
            const LightLamp lamp = LampOfBit(k);
            // A white box sits at 50 + 140 g and a red one 20 below it: for g = 1, white at y 190
            // and red at 210. A lamp at place 2 gets x 305.
            rows.push_back(Row(LightBoxId(g, k), "LightBox", ControlKind::CheckBox,
                               {kColumns[lamp.place], (lamp.white ? 50 : 70) + 140 * g, 40, 20},
                               {.text = lamp.white ? "W" : "R",
                                .toolTip = lamp.white ? "weißes Licht" : "rotes Licht",
                                .role = LightBox{g, k},
                                .route = Route<LightBoxChanged>}));
        }
}

// Per function a label and its off and on time, each in a box beside the label's line
// "Aus" or "Ein" that shows milliseconds.
void AddFunctionTimes(std::vector<ControlRow>& rows) {
    // Each "\r" starts a line, giving five lines: the title, "in ms", "Aus", an empty line, then
    // "Ein". The empty line pushes "Ein" down to the second spin.
    static const char* const kTitles[FunctionCount] = {"Funktion 1\rin ms\rAus\r\rEin",
                                                       "Funktion 2\rin ms\rAus\r\rEin",
                                                       "Funktion 3\rin ms\rAus\r\rEin"};
    // Frames 100 apart and 90 tall: y 270, 370 and 470 for f = 0, 1 and 2.
    for (int f = 0; f < FunctionCount; ++f)
        rows.push_back(Row(FunctionTimeFrameId(f), "FunctionTimeFrame", Label,
                           {580, 270 + 100 * f, 110, 90},
                           {.text = kTitles[f], .look = LabelLook::Bordered}));
    // Two spins per function: i / 2 picks the function and i % 2 the upper (Aus) or lower (Ein)
    // box. For i = 3, y = 300 + 100 + 30 = 430, the on time of the second function, 60 below its
    // frame's top at 370.
    for (int i = 0; i < FunctionTimeCount; ++i) {
        // The time CVs run in sequence from FirstFunctionTime, and each spin takes the range of
        // its own CV.
        const CvMeaning& time = MeaningOfCv(Cv::FirstFunctionTime + i);
        rows.push_back(Row(FunctionTimeSpinId(i), "FunctionTimeSpin", Spin,
                           {610, 300 + 100 * (i / 2) + 30 * (i % 2), 70, 20},
                           {.min = time.min,
                            .max = time.max,
                            .role = FunctionTime{i},
                            .typed = TypedNumber::Milliseconds,
                            .route = Route<FunctionTimeChanged>}));
    }
}

std::vector<ControlRow> LightPage() {
    const CvMeaning& start = MeaningOfCv(Cv::StartLightMode);
    std::vector<ControlRow> rows = {
        Row(Id::StartLightModeFrame, "StartLightModeFrame", Label, {580, 5, 110, 70},
            {.text = "Start mit \rLichtmodus", .look = LabelLook::Framed}),
        Row(Id::StartLightModeSpin, "StartLightModeSpin", Spin, {610, 50, 70, 20},
            {.min = start.min,
             .max = start.max,
             .accessibleName = "Start mit Lichtmodus",
             .route = Route<StartLightModeChanged>}),
    };
    // The order of these calls fixes the creation order: start spin, then the light modes' frames,
    // pictures and boxes, then the function times.
    AddLightModes(rows);
    AddFunctionTimes(rows);
    return rows;
}

}  // namespace

const std::vector<PageRow>& ControlTable() {
    // A function-local static, built once on the first call and never changed afterwards, so the
    // address of every row stays valid for the program's life. FindControlRow depends on this.
    static const std::vector<PageRow> pages = {
        {"PC-Dateien", FilesPage()},
        {"Lokfahrtregler", ControllerPage()},
        {"Motor-Einstellungen", MotorPage()},
        {"Einstellungen Licht und Schaltfunktionen", LightPage()},
    };
    return pages;
}

const ControlRow* FindControlRow(ControlId id) {
    // Built once from pointers into ControlTable's rows. If two rows shared an id, byId[row.id]
    // would keep the later row's address.
    static const std::map<ControlId, const ControlRow*> rows = [] {
        std::map<ControlId, const ControlRow*> byId;
        for (const PageRow& page : ControlTable())
            for (const ControlRow& row : page.controls) byId[row.id] = &row;
        return byId;
    }();
    const auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second;
}
