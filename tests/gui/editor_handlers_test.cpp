// SPDX-License-Identifier: GPL-3.0-or-later
// The editor handlers and LoadControlsFromCvs on the real window (offscreen).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/text_ops.h"
#include "editor/curve.h"
#include "editor/light_modes.h"
#include "editor/views.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "gui/controls/widgets.h"
#include "gui/handlers/dispatch.h"
#include "gui/handlers/handlers.h"
#include "tests/support/gui_harness.h"

namespace {

class EditorTest : public ::testing::Test {
  protected:
    Controls& c() { return h.controls(); }
    CvImage& cv() { return h.editor().cvImage; }

    // What the user does: move a control, then its event runs the handler.
    void Event(ControlId id, int state) {
        // The state is set before dispatching because the handler reads the control's current
        // state, not a value passed with the event.
        c().SetState(id, state);
        DispatchControlEvent(h.window(), id);
    }
    void ExpectSpin(ControlId id, int state, const std::string& text) {
        EXPECT_EQ(c().GetState(id), state) << "control " << id;
        EXPECT_EQ(c().GetText(id), text) << "control " << id;
    }
    // A list row is the CV index, two spaces, then the value the image holds now, so this catches
    // a handler that changed a CV without rebuilding its row.
    void ExpectListed(int index) {
        EXPECT_EQ(c().ItemText(Id::CvValueList, index),
                  NumberText(index) + "  " + NumberText(cv().Read(index)));
    }

    GuiHarness h;
};

// Some spins start above zero (inertia 5, PWM 1, start light mode 1) while their CVs read 0, and
// the last loop proves that showing those lower bounds never writes them back into the image.
TEST_F(EditorTest, StartUpShowsTheAllZeroImage) {
    const std::array<int, 6> steps = {50, 42, 35, 28, 20, 0};
    for (int k = 0; k < 6; ++k) {
        ExpectSpin(StepSpinId(k), steps[static_cast<std::size_t>(k)],
                   NumberText(steps[static_cast<std::size_t>(k)]));
        ExpectSpin(ValueSpinId(k), 0, "0");
    }
    ExpectSpin(Id::LocoNumberSpin, 0, "0");
    ExpectSpin(Id::InertiaSpin, 5, "5");
    ExpectSpin(Id::PwmSpin, 1, "");
    ExpectSpin(Id::StartLightModeSpin, 1, "1");
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(c().GetState(120 + 10 * g + k), 0);
    for (ControlId id = 170; id <= 175; ++id) ExpectSpin(id, 0, "0");
    ASSERT_EQ(c().CountItems(Id::CvValueList), 128);
    for (int i = 0; i < CvCount; ++i)
        EXPECT_EQ(c().ItemText(Id::CvValueList, i), NumberText(i) + "  0?");
    EXPECT_EQ(c().GetText(Id::LocoNumberLabel), "Loknummer 0");
    for (int i = 0; i < CvCount; ++i)
        EXPECT_EQ(cv().Read(i), 0) << "showing the image changed CV " << i;
}

TEST_F(EditorTest, LoadControlsFromCvsSetsEveryControlFromTheImage) {
    // Steps typed into the step spins are overwritten by the fixed steps 50, 42, 35, 28, 20 and 0
    // when the image is loaded.
    c().SetState(StepSpinId(1), 30);  // the user's steps are not kept
    c().SetState(StepSpinId(4), 3);
    const std::vector<std::pair<int, int>> image = {
        {1, 3},    {2, 25},  {3, 60},  {4, 3},   {5, 9},   {6, 1},    {7, 128},
        {8, 0},    {9, 255}, {10, 25}, {11, 0},  {12, 1},  {13, 100}, {14, 200},
        {15, 255}, {64, 7},  {84, 21}, {92, 33}, {99, 44}, {106, 55}, {114, 200}};
    for (const auto& [index, value] : image) cv().Store(index, value);
    LoadControlsFromCvs(h.editor());

    const std::array<int, 6> steps = {50, 42, 35, 28, 20, 0};
    // Each value spin shows the curve CV at its step, CV 64 + step: step 50 reads CV 114 = 200,
    // step 42 reads CV 106 = 55, and so on down to step 0, which reads CV 64 = 7.
    const std::array<int, 6> values = {200, 55, 44, 33, 21, 7};
    for (int k = 0; k < 6; ++k) {
        const auto i = static_cast<std::size_t>(k);
        ExpectSpin(StepSpinId(k), steps[i], NumberText(steps[i]));
        ExpectSpin(ValueSpinId(k), values[i], NumberText(values[i]));
    }
    ExpectSpin(Id::LocoNumberSpin, 99, "99");  // 253 clamps to the spin box's 99
    ExpectSpin(Id::InertiaSpin, 50, "50");     // 60 clamps to 50
    ExpectSpin(Id::PwmSpin, 3, "450 Hz");
    ExpectSpin(Id::StartLightModeSpin, 4, "4");  // 9 clamps to 4
    // Group g's boxes are 120 + 10g to 127 + 10g, and box 127 + 10g - k shows bit k of CV 6 + g.
    // So CV 7 = 128 sets only box 130, and CV 6 = 1 sets only box 127.
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(c().GetState(127 - k), k == 0 ? 1 : 0) << "CV 6 = 1";
        EXPECT_EQ(c().GetState(137 - k), k == 7 ? 1 : 0) << "CV 7 = 128";
        EXPECT_EQ(c().GetState(147 - k), 0) << "CV 8 = 0";
        EXPECT_EQ(c().GetState(157 - k), 1) << "CV 9 = 255";
    }
    // Spins 170 to 175 show CV 10 to 15, with ten times the stored byte as their text: 25 shows as
    // "250".
    ExpectSpin(170, 25, "250");
    ExpectSpin(171, 0, "0");
    ExpectSpin(172, 1, "10");
    ExpectSpin(173, 100, "1000");
    ExpectSpin(174, 200, "2000");
    ExpectSpin(175, 255, "2550");
    // Showing the image never corrects it.
    for (const auto& [index, value] : image) EXPECT_EQ(cv().Read(index), value) << "CV " << index;
}

TEST_F(EditorTest, PwmTextComesFromTheCvByteAndNeverFromBeyondTheTable) {
    // Bytes 1 to 4 pick both state and text. Byte 0 becomes state 1 with no text, and 5 and 255
    // become state 4, also with no text.
    for (const auto& [byte, state, text] : std::vector<std::tuple<int, int, std::string>>{
             {0, 1, ""}, {1, 1, "28,8 kHz"}, {4, 4, "112 Hz"}, {5, 4, ""}, {255, 4, ""}}) {
        cv().Store(4, byte);
        LoadControlsFromCvs(h.editor());
        ExpectSpin(Id::PwmSpin, state, text);
    }
}

// The label joins CV 2 as tens and CV 1 as units without clamping: 25·10 + 3 = 253, and 255·10 +
// 255 = 2805.
TEST_F(EditorTest, RefreshCvListShowsTheRawLocoNumber) {
    cv().Store(1, 3);
    cv().Store(2, 25);
    cv().Store(5, 17);
    RefreshCvList(h.editor());
    EXPECT_EQ(c().GetText(Id::LocoNumberLabel), "Loknummer 253");
    EXPECT_EQ(c().ItemText(Id::CvValueList, 5), "5  17");
    cv().Store(1, 255);
    cv().Store(2, 255);
    RefreshCvList(h.editor());
    EXPECT_EQ(c().GetText(Id::LocoNumberLabel), "Loknummer 2805");
    EXPECT_EQ(c().CountItems(Id::CvValueList), 128);
}

TEST_F(EditorTest, DriveSettingsStoreTheirCvsAndRefreshTheList) {
    // 47 is split into tens and units: CV 2 gets 4 and CV 1 gets 7.
    Event(Id::LocoNumberSpin, 47);
    EXPECT_EQ(cv().Read(2), 4);
    EXPECT_EQ(cv().Read(1), 7);
    ExpectSpin(Id::LocoNumberSpin, 47, "47");
    EXPECT_EQ(c().GetText(Id::LocoNumberLabel), "Loknummer 47");
    ExpectListed(1);
    ExpectListed(2);
    Event(Id::LocoNumberSpin, 0);
    EXPECT_EQ(cv().Read(2), 0);
    EXPECT_EQ(cv().Read(1), 0);

    Event(Id::InertiaSpin, 6);
    EXPECT_EQ(cv().Read(3), 6);
    Event(Id::InertiaSpin, 4);  // cannot go below 5
    EXPECT_EQ(cv().Read(3), 5);
    ExpectSpin(Id::InertiaSpin, 5, "5");
    ExpectListed(3);

    Event(Id::PwmSpin, 2);
    EXPECT_EQ(cv().Read(4), 2);
    ExpectSpin(Id::PwmSpin, 2, "3,6 kHz");
    ExpectListed(4);
}

TEST_F(EditorTest, LightPageSpinsStoreTheirCvs) {
    Event(Id::StartLightModeSpin, 3);
    EXPECT_EQ(cv().Read(5), 3);
    ExpectSpin(Id::StartLightModeSpin, 3, "3");
    ExpectListed(5);
    // 7 is above the spin's range and is stored as 4.
    Event(Id::StartLightModeSpin, 7);
    EXPECT_EQ(cv().Read(5), 4);

    for (const auto& [value, text] :
         std::vector<std::pair<int, std::string>>{{12, "120"}, {0, "0"}, {255, "2550"}}) {
        Event(173, value);
        EXPECT_EQ(cv().Read(13), value);
        ExpectSpin(173, value, text);
        ExpectListed(13);
    }
    // Only the spin's own CV changes: CV 13 keeps the 255 left by the loop above.
    Event(170, 9);
    EXPECT_EQ(cv().Read(10), 9);
    EXPECT_EQ(cv().Read(13), 255);
}

TEST_F(EditorTest, LightBoxClickChangesOnlyItsGroupsCv) {
    cv().Store(6, 0x5A);
    cv().Store(7, 5);
    cv().Store(8, 0x81);
    cv().Store(9, 0x3C);
    // CV 7 = 5 has bits 0 and 2 set, so boxes 137 and 135 come up checked.
    LoadControlsFromCvs(h.editor());
    EXPECT_EQ(c().GetState(137), 1);
    EXPECT_EQ(c().GetState(135), 1);

    // Box 130 is bit 7 of CV 7, and setting it gives 5 + 128 = 133.
    Event(130, 1);
    EXPECT_EQ(cv().Read(7), 133);
    EXPECT_EQ(c().ItemText(Id::CvValueList, 7), "7  133");

    Event(144, 1);  // bit 3 of CV 8
    EXPECT_EQ(cv().Read(8), 0x89);
    Event(147, 0);  // bit 0 of CV 8
    EXPECT_EQ(cv().Read(8), 0x88);
    EXPECT_EQ(cv().Read(6), 0x5A);
    EXPECT_EQ(cv().Read(7), 133);
    EXPECT_EQ(cv().Read(9), 0x3C);
    ExpectListed(8);
}

// The handler rebuilds the whole CV from the eight boxes as they stand, whichever box's id is
// dispatched: box 127 alone gives 1, box 120 alone gives 128, and all eight give 255.
TEST_F(EditorTest, LightModeFromBoxesAsTheyStand) {
    for (int k = 0; k < 8; ++k) c().SetState(120 + k, 0);
    c().SetState(127, 1);
    DispatchControlEvent(h.window(), 127);
    EXPECT_EQ(cv().Read(6), 1);
    c().SetState(127, 0);
    c().SetState(120, 1);
    DispatchControlEvent(h.window(), 123);  // whichever box of the row was clicked
    EXPECT_EQ(cv().Read(6), 128);
    for (int k = 0; k < 8; ++k) c().SetState(120 + k, 1);
    DispatchControlEvent(h.window(), 120);
    EXPECT_EQ(cv().Read(6), 255);
    ExpectListed(6);
}

// A step event reloads the value spin from CV 64 + new step; at step 36 that is 123, not the 77
// stored at step 35.
TEST_F(EditorTest, StepSpinEventTakesTheTableValueAtItsStep) {
    cv().Store(64 + 36, 123);
    cv().Store(64 + 35, 77);
    LoadControlsFromCvs(h.editor());
    ExpectSpin(ValueSpinId(2), 77, "77");

    Event(StepSpinId(2), 36);
    ExpectSpin(StepSpinId(2), 36, "36");
    ExpectSpin(ValueSpinId(2), 123, "123");

    // An event that leaves the step as it was still discards a value typed since.
    c().SetState(ValueSpinId(2), 5);
    Event(StepSpinId(2), 36);
    ExpectSpin(ValueSpinId(2), 123, "123");
    EXPECT_EQ(cv().Read(64 + 35), 77);
    EXPECT_EQ(cv().Read(64 + 36), 123);
}

TEST_F(EditorTest, ValueSpinEventShowsItsValueAndLeavesTheImage) {
    // 300 is clamped to 255. The loop shows that value spins never write the image; only computing
    // the curve does.
    Event(ValueSpinId(1), 300);
    ExpectSpin(ValueSpinId(1), 255, "255");
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(cv().Read(i), 0);
}

// With the default steps the expected bytes fit straight lines between neighbouring points,
// rounded down: step 21 gives 50 + 50/8 = 56.25, stored as 56, and step 43 gives 200 + 55/8 =
// 206.875, stored as 206.
TEST_F(EditorTest, ComputeCurveFromTheSpinBoxes) {
    const std::array<int, 6> values = {255, 200, 150, 100, 50, 0};
    for (int k = 0; k < 6; ++k) c().SetState(ValueSpinId(k), values[static_cast<std::size_t>(k)]);
    ComputeCurve(h.editor());
    EXPECT_EQ(cv().Read(64), 0);
    EXPECT_EQ(cv().Read(64 + 20), 50);
    EXPECT_EQ(cv().Read(64 + 21), 56);
    EXPECT_EQ(cv().Read(64 + 43), 206);
    EXPECT_EQ(cv().Read(114), 255);
    // CV 63 lies just below the curve and stays 0, while CV 115 to 118, just above step 50's CV
    // 114, are all set to 255.
    EXPECT_EQ(cv().Read(63), 0);
    for (int i = 115; i <= 118; ++i) EXPECT_EQ(cv().Read(i), 255);
    ExpectListed(64 + 21);
    ExpectListed(118);
}

TEST_F(EditorTest, UserInputOnTheWidgetsReachesTheHandlers) {
    // The inertia spin's page is selected before its arrow is clicked, and the light page before
    // box 144 is clicked.
    c().SetState(Id::MainTabs, 2);
    auto* inertia = dynamic_cast<TextSpinBox*>(h.Widget(Id::InertiaSpin));
    ASSERT_NE(inertia, nullptr);
    // One click on the up arrow moves the spin from its starting 5 to 6, and the handler stores 6
    // in CV 3.
    QTest::mouseClick(inertia->UpArrow(), Qt::LeftButton);
    h.ProcessEvents();
    EXPECT_EQ(cv().Read(3), 6);
    ExpectSpin(Id::InertiaSpin, 6, "6");
    EXPECT_EQ(c().ItemText(Id::CvValueList, 3), "3  6");

    cv().Store(6, 0x11);
    cv().Store(7, 0x22);
    cv().Store(9, 0x44);
    LoadControlsFromCvs(h.editor());
    c().SetState(Id::MainTabs, 3);
    auto* box = qobject_cast<QCheckBox*>(h.Widget(144));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    h.ProcessEvents();
    // Box 144 is bit 3 of CV 8, which was 0, so it becomes 8 while CVs 6, 7 and 9 keep what was
    // stored.
    EXPECT_EQ(cv().Read(8), 8);
    EXPECT_EQ(c().ItemText(Id::CvValueList, 8), "8  8");
    EXPECT_EQ(cv().Read(6), 0x11);
    EXPECT_EQ(cv().Read(7), 0x22);
    EXPECT_EQ(cv().Read(9), 0x44);
}

}  // namespace

namespace {

// Reads only the curve CVs, CurveFirst onward for CurveStepCount entries, so comparing two results
// compares curves and ignores every other CV.
std::vector<int> CurveOf(const CvImage& image) {
    std::vector<int> curve;
    for (int s = 0; s < CurveStepCount; ++s) curve.push_back(image.Read(Cv::CurveFirst + s));
    return curve;
}

// The three curve tools through their buttons: each sets the support points and computes
// the curve as "Kurve berechnen" does; the reference curve comes from a list and goes again.
TEST_F(EditorTest, CurveToolsSetThePointsAndComputeTheCurve) {
    // The values are set through events first, so the straight line must replace values the user
    // really entered.
    const std::array<int, 6> values = {255, 3, 99, 0, 250, 0};
    for (int k = 0; k < 6; ++k) Event(ValueSpinId(k), values[static_cast<std::size_t>(k)]);

    DispatchControlEvent(h.window(), Id::StraightCurveButton);
    // The straight line is 255 · step / 50 rounded: 42 gives 214.2, shown as 214, and 35 gives
    // 178.5, shown as 179.
    const std::array<int, 6> straight = {255, 214, 179, 143, 102, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(c().GetState(ValueSpinId(k)), straight[static_cast<std::size_t>(k)]) << k;
    CvImage computed;
    // Computing the table from the same steps and values must give the very curve the button
    // wrote.
    ComputeCurveTable(computed, {50, 42, 35, 28, 20, 0}, straight);
    EXPECT_EQ(CurveOf(cv()), CurveOf(computed));
    EXPECT_EQ(cv().Read(Cv::CurveEnd), 255);

    // Cancelled: nothing changes; then 20 at the bottom and 220 at the top.
    DispatchControlEvent(h.window(), Id::MatchEndsButton);
    EXPECT_EQ(h.dialogs.calls.back().kind, "curve ends");
    // The ends dialog is offered the current bottom and top values, 0 and 255.
    EXPECT_EQ(h.dialogs.calls.back().text, "0 255");
    EXPECT_EQ(CurveOf(cv()), CurveOf(computed));
    h.dialogs.curveEnds = {{20, 220}};
    DispatchControlEvent(h.window(), Id::MatchEndsButton);
    const std::array<int, 6> matched = MatchedEndValues({50, 42, 35, 28, 20, 0}, straight, 20, 220);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(c().GetState(ValueSpinId(k)), matched[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(cv().Read(Cv::CurveFirst), 20);
    EXPECT_EQ(cv().Read(Cv::CurveLast), 220);

    // Another loco's curve: 12 higher at step 35, a little higher elsewhere.
    QTemporaryDir dir;
    CvImage other = cv();
    // Every step is raised by s % 5, which is 0 at step 35; there the line below sets +12, so step
    // 35 becomes the largest deviation.
    for (int s = 0; s < CurveStepCount; ++s)
        other.Store(Cv::CurveFirst + s, std::min(255, other.Read(Cv::CurveFirst + s) + s % 5));
    other.Store(Cv::CurveFirst + 35, cv().Read(Cv::CurveFirst + 35) + 12);
    const std::string path = dir.filePath("CV-Liste_47.txt").toStdString();
    std::ofstream(path, std::ios::binary) << CvListFileBytes(other);
    // A copy of the image is kept to show that loading a reference leaves the loco's own CVs
    // alone.
    const CvImage before = cv();
    h.dialogs.answers = {path};
    DispatchControlEvent(h.window(), Id::ReferenceCurveButton);
    EXPECT_EQ(c().GetText(Id::CurveDeviationText), "größte Abweichung 12 bei Fahrstufe 35");
    // With a reference loaded the button's text, and its accessible name, change to offer removing
    // it.
    EXPECT_EQ(c().GetText(Id::ReferenceCurveButton), "Keine Vergleichskurve");
    EXPECT_EQ(h.Widget(Id::ReferenceCurveButton)->accessibleName(), "Keine Vergleichskurve");
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(cv().Read(i), before.Read(i)) << "CV " << i;

    // A second click removes the reference, clears the deviation text and restores the button
    // text.
    DispatchControlEvent(h.window(), Id::ReferenceCurveButton);
    EXPECT_EQ(c().GetText(Id::CurveDeviationText), "");
    EXPECT_EQ(c().GetText(Id::ReferenceCurveButton), "Vergleichskurve...");
    EXPECT_FALSE(h.editor().reference.has_value());

    // With locos in the Lokliste they are offered too (a history the Lokliste has not taken
    // in yet is taken in first, as its window does): loco 47's newest state, read once.
    setenv("XDG_STATE_HOME", dir.filePath("state").toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit().constData(), 1);
    std::filesystem::create_directories(HistoryFolder());
    // CV 7 and CV 4 as units and tens make this snapshot loco 47, which the list offers as "Lok
    // 47".
    other.Store(Cv::LocoUnits, 7);
    other.Store(Cv::LocoTens, 4);
    std::ofstream(
        HistoryFolder() + "/" + SnapshotFileName("2026-12-16_09-10-58.123", 47, SnapshotKind::Read),
        std::ios::binary)
        << CvListFileBytes(other);
    h.dialogs.calls.clear();
    // Choice 1 picks "Lok 47", the entry after the file line.
    h.dialogs.listChoices = {1};
    DispatchControlEvent(h.window(), Id::ReferenceCurveButton);
    EXPECT_EQ(h.dialogs.listShown, (std::vector<std::string>{"Aus einer CV-Liste...", "Lok 47"}));
    EXPECT_EQ(c().GetText(Id::CurveDeviationText), "größte Abweichung 12 bei Fahrstufe 35");
    // This click removes the loco reference, so the next click offers the list again.
    DispatchControlEvent(h.window(), Id::ReferenceCurveButton);
    // The first line goes to the file dialog, as without locos.
    h.dialogs.listChoices = {0};
    h.dialogs.answers = {path};
    DispatchControlEvent(h.window(), Id::ReferenceCurveButton);
    EXPECT_EQ(h.dialogs.calls.back().kind, "open");
    EXPECT_EQ(c().GetText(Id::ReferenceCurveButton), "Keine Vergleichskurve");
}

}  // namespace
