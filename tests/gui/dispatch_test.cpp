// SPDX-License-Identifier: GPL-3.0-or-later
// Control events reach the handler of their control's id, and only that one.
#include "gui/handlers/dispatch.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "gui/controls/control_table.h"
#include "tests/support/gui_harness.h"

namespace {

// What a handler can change, taken before and after one dispatch.
struct Snapshot {
    std::vector<int> cvs;
    int reportLines;
    std::string fileStatus;
    int valueListItems;
    std::string valueSpin63;
    size_t dialogCalls;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(GuiHarness& h) {
    Snapshot s;
    for (int i = 0; i < CvCount; ++i) s.cvs.push_back(h.editor().cvImage.Read(i));
    s.reportLines = h.controls().CountItems(Id::ReportList);
    s.fileStatus = h.controls().GetText(Id::FileStatusText);
    s.valueListItems = h.controls().CountItems(Id::CvValueList);
    s.valueSpin63 = h.controls().GetText(63);
    s.dialogCalls = h.dialogs.calls.size();
    return s;
}

void Dispatch(GuiHarness& h, ControlId id) {
    DispatchControlEvent(h.window(), id);
    h.Settle();
}

TEST(Dispatch, IdsWithoutAHandlerChangeNothing) {
    GuiHarness h;
    h.controls().AddItem(Id::ReportList, "kept");
    h.controls().ClearItems(Id::CvValueList);  // a handler that refreshes would refill it
    h.controls().SetText(63, "typed");
    const Snapshot before = Take(h);
    for (ControlId id :
         {0,  1,  3,  4,   7,   8,   9,   23,  24,  26,  28,  40,  43,  50,  55,  59,  72,
          79, 83, 99, 101, 105, 110, 117, 119, 128, 129, 138, 158, 161, 169, 176, 999, -1})
        Dispatch(h, id);
    EXPECT_EQ(Take(h), before);
}

TEST(Dispatch, EachIdReachesItsHandler) {
    GuiHarness h;
    Controls& c = h.controls();

    c.ClearItems(Id::CvValueList);
    Dispatch(h, Id::CvValueList);
    EXPECT_EQ(c.CountItems(Id::CvValueList), 128);  // RefreshCvList

    c.AddItem(Id::ReportList, "x");
    Dispatch(h, Id::ClearReportButton);
    EXPECT_EQ(c.CountItems(Id::ReportList), 0);

    Dispatch(h, Id::TestPortButton);  // the probe logs its search, even with no port
    EXPECT_GT(c.CountItems(Id::ReportList), 0);

    Dispatch(h, Id::LoadListButton);  // cancelled dialog
    EXPECT_EQ(c.GetText(Id::FileStatusText), "Keine Datei geladen ");

    const struct {
        ControlId id;
        int state;
        int cv;
        int expected;
    } edits[] = {
        {Id::LocoNumberSpin, 47, Cv::LocoTens, 4},
        {Id::InertiaSpin, 20, Cv::Inertia, 20},
        {Id::PwmSpin, 3, Cv::Pwm, 3},
        {Id::StartLightModeSpin, 2, Cv::StartLightMode, 2},
        {127, 1, 6, 1},
        {150, 1, 9, 128},
        {173, 12, 13, 12},
    };
    for (const auto& e : edits) {
        c.SetState(e.id, e.state);
        Dispatch(h, e.id);
        EXPECT_EQ(h.editor().cvImage.Read(e.cv), e.expected) << e.id;
    }

    // Step and value spins: a step event puts the table value at the new step beside it.
    h.editor().cvImage.Store(Cv::CurveFirst + 41, 77);
    c.SetState(62, 41);
    Dispatch(h, 62);
    EXPECT_EQ(c.GetState(63), 77);
    c.SetState(63, 5);
    Dispatch(h, 63);
    EXPECT_EQ(c.GetText(63), "5");

    Dispatch(h, Id::ComputeCurveButton);
    EXPECT_EQ(h.editor().cvImage.Read(Cv::CurveFirst + 41), 5);

    Dispatch(h, Id::SaveListButton);
    ASSERT_FALSE(h.dialogs.calls.empty());
    EXPECT_EQ(h.dialogs.calls.back().title, "CV-Liste in Datei speichern");
    Dispatch(h, Id::SaveReportButton);
    EXPECT_EQ(h.dialogs.calls.back().title, "RS232-Report-Liste in Datei speichern");
    Dispatch(h, Id::SheetButton);
    EXPECT_EQ(h.dialogs.calls.back().title, "Datenblatt speichern");
}

// Every row with a route runs its handler, and a handler that serves a row of controls
// finds the role it takes in each of their rows (a slip in the table throws here).
TEST(Dispatch, EveryRoutedRowRunsItsHandler) {
    GuiHarness h;
    int routed = 0;
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls) {
            if (!row.route) continue;
            EXPECT_NO_THROW(Dispatch(h, row.id)) << row.id;
            ++routed;
        }
    EXPECT_GT(routed, 0);
}

}  // namespace
