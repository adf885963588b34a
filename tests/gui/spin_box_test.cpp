// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers typed into the spin boxes: what a typed text means, when it is committed (Enter,
// Tab, the loss of the focus) and what the box's handler then stores; the field is left
// alone while the user types; PageUp/PageDown step by ten.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <limits>

#include "core/settings.h"
#include "editor/views.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/typed_numbers.h"
#include "gui/controls/widgets.h"
#include "gui/program.h"
#include "tests/support/gui_harness.h"

namespace {

// Each case gives the position TypedPosition reads from a text for one box, or nullopt when the
// text is not a number. Blanks around the number and a leading plus are allowed, and a number too
// big for int saturates at int's maximum. For ids 170 and 175 the text is read in tenths and
// rounded half up: 2005 gives 200.5, so 201, and "15 ms" gives 1.5, so 2. PWM texts can name a
// position or a frequency, with a comma or a dot for the decimal point.
TEST(TypedPosition, ReadsNumbersMillisecondsAndPwmTexts) {
    const struct {
        ControlId id;
        const char* typed;
        std::optional<int> position;
    } cases[] = {
        {Id::LocoNumberSpin, "48", 48},
        {Id::LocoNumberSpin, "  7 ", 7},
        {Id::LocoNumberSpin, "+12", 12},
        {Id::InertiaSpin, "-3", -3},  // the box clamps, not the reader
        {Id::LocoNumberSpin, "99999999999999999999", std::numeric_limits<int>::max()},
        {Id::LocoNumberSpin, "", std::nullopt},
        {Id::LocoNumberSpin, "4 8", std::nullopt},
        {Id::LocoNumberSpin, "0x10", std::nullopt},
        {Id::LocoNumberSpin, "4,5", std::nullopt},
        {Id::LocoNumberSpin, "abc", std::nullopt},
        {170, "2000", 200},
        {170, "2005", 201},
        {170, "2004", 200},
        {175, "15 ms", 2},
        {175, "4", 0},
        {175, "ms", std::nullopt},
        {Id::PwmSpin, "3", 3},
        {Id::PwmSpin, "28,8 kHz", 1},
        {Id::PwmSpin, "3.6khz", 2},
        {Id::PwmSpin, "3,6", 2},
        {Id::PwmSpin, "450 Hz", 3},
        {Id::PwmSpin, "450", 3},
        {Id::PwmSpin, "112HZ", 4},
        {Id::PwmSpin, "9", 9},
        {Id::PwmSpin, "kHz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedPosition(c.id, QString::fromUtf8(c.typed)), c.position) << c.typed;
}

// SetUp waits until the window is really active, so that setFocus and the focus-out commits below
// reach the spin boxes. The observer records every ControlId the gate passes on to a handler.
class TypedNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(h.Window()));
        h.program().gate().observer = [this](ControlId id) { events.push_back(id); };
    }
    TextSpinBox* Spin(ControlId id) { return dynamic_cast<TextSpinBox*>(h.Widget(id)); }
    // Shows the box's page, puts the focus into it as Tab would, and types.
    TextSpinBox* TypeInto(ControlId id, const char* text) {
        // This relies on the id order: every id from StartLightModeSpin on is taken to lie on tab
        // 3, and all lower ids on tab 2.
        h.controls().SetState(Id::MainTabs, id >= Id::StartLightModeSpin ? 3 : 2);
        TextSpinBox* spin = Spin(id);
        spin->setFocus(Qt::TabFocusReason);  // selects the field's text, so typing replaces it
        h.ProcessEvents();
        // Events are cleared only after the Tab-in focus, because that can already store the held
        // value; what remains comes from typing and committing.
        events.clear();
        QTest::keyClicks(spin, QString::fromUtf8(text));
        return spin;
    }
    GuiHarness h;
    std::vector<ControlId> events;
};

// The loco number is split over two CVs, units and tens: 48 stores 8 and 4. The committed text
// also updates the label, and exactly one event is raised.
TEST_F(TypedNumbers, FortyEightAndEnterInLoknummerStoresCv1AndCv2) {
    TextSpinBox* spin = TypeInto(Id::LocoNumberSpin, "48");
    QTest::keyClick(spin, Qt::Key_Return);
    h.ProcessEvents();
    EXPECT_EQ(spin->Value(), 48);
    EXPECT_EQ(h.editor().cvImage.Read(Cv::LocoUnits), 8);
    EXPECT_EQ(h.editor().cvImage.Read(Cv::LocoTens), 4);
    EXPECT_EQ(h.controls().GetText(Id::LocoNumberSpin), "48");
    EXPECT_EQ(h.controls().GetText(Id::LocoNumberLabel), "Loknummer 48");
    EXPECT_EQ(events, std::vector<ControlId>{Id::LocoNumberSpin});
}

// The field shows the typed "27" while Value() still gives the held 5, until a commit reads the
// text.
TEST_F(TypedNumbers, WhileTheUserTypesNothingRunsAndNothingOverwritesTheField) {
    TextSpinBox* spin = TypeInto(Id::InertiaSpin, "2");
    h.ProcessEvents();
    QTest::keyClicks(spin, "7");
    h.ProcessEvents();
    EXPECT_EQ(spin->Field()->text(), "27");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(spin->Value(), 5);
    // The Tab into the box stored the held 5 (as it always has); the typing stored nothing.
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), 5);
}

// The displayed text is rebuilt from the stored position, not copied from what was typed. For
// example, "1000" is clamped to 99, whose units CV is 9. PWM position 4 shows as "112 Hz", and for
// box 170, "2005" becomes position 201, which is shown as "2010".
TEST_F(TypedNumbers, EnterTabOrLeavingTheFieldCommitsAndTheHandlerRuns) {
    enum class Commit { Enter, Tab, Click };
    const struct {
        ControlId id;
        const char* typed;
        Commit commit;
        int position;
        const char* shown;
        int cv;  // -1: a support point, which lives in its box only
        int stored;
    } cases[] = {
        {Id::LocoNumberSpin, "1000", Commit::Enter, 99, "99", Cv::LocoUnits, 9},
        {Id::InertiaSpin, " 7 ", Commit::Tab, 7, "7", Cv::Inertia, 7},
        {Id::InertiaSpin, "-3", Commit::Click, 5, "5", Cv::Inertia, 5},
        {Id::PwmSpin, "3,6 kHz", Commit::Enter, 2, "3,6 kHz", Cv::Pwm, 2},
        {Id::PwmSpin, "450", Commit::Tab, 3, "450 Hz", Cv::Pwm, 3},
        {Id::PwmSpin, "4", Commit::Enter, 4, "112 Hz", Cv::Pwm, 4},
        {Id::StartLightModeSpin, "9", Commit::Enter, 4, "4", Cv::StartLightMode, 4},
        {170, "2005", Commit::Enter, 201, "2010", Cv::FirstFunctionTime, 201},
        {173, "2000 ms", Commit::Click, 200, "2000", Cv::FirstFunctionTime + 3, 200},
        {175, "99999", Commit::Tab, 255, "2550", Cv::FirstFunctionTime + 5, 255},
        {63, "200", Commit::Enter, 200, "200", -1, 0},
    };
    for (const auto& c : cases) {
        TextSpinBox* spin = TypeInto(c.id, c.typed);
        if (c.commit == Commit::Enter)
            QTest::keyClick(spin, Qt::Key_Return);
        else if (c.commit == Commit::Tab)
            QTest::keyClick(spin, Qt::Key_Tab);
        else
            h.Widget(Id::ComputeCurveButton)->setFocus(Qt::MouseFocusReason);
        h.ProcessEvents();
        EXPECT_EQ(spin->Value(), c.position) << c.typed;
        EXPECT_EQ(h.controls().GetText(c.id), c.shown) << c.typed;
        // Support points (cv -1) are not stored in any CV, so only the box's own value and text
        // are checked for them.
        if (c.cv >= 0) {
            EXPECT_EQ(h.editor().cvImage.Read(c.cv), c.stored) << c.typed;
        }
        ASSERT_FALSE(events.empty()) << c.typed;
        EXPECT_EQ(events.front(), c.id) << c.typed;
    }
}

// A text that is not a number brings back the held text in its formatted form, raises no event and
// leaves the CVs as loaded.
TEST_F(TypedNumbers, TextThatIsNoNumberGivesTheHeldTextBack) {
    h.editor().cvImage.Store(Cv::Pwm, 3);
    h.editor().cvImage.Store(Cv::Inertia, 12);
    LoadControlsFromCvs(h.editor());
    const struct {
        ControlId id;
        const char* typed;
        const char* held;
    } cases[] = {{Id::InertiaSpin, "zwanzig", "12"},
                 {Id::PwmSpin, "schnell", "450 Hz"},
                 {Id::PwmSpin, "", "450 Hz"}};
    for (const auto& c : cases) {
        TextSpinBox* spin = TypeInto(c.id, c.typed);
        // keyClicks with "" types nothing and leaves the field's text selected, so Delete is what
        // actually empties it.
        if (!*c.typed) QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClick(spin, Qt::Key_Return);
        h.ProcessEvents();
        EXPECT_EQ(h.controls().GetText(c.id), c.held) << c.typed;
        EXPECT_TRUE(events.empty()) << c.typed;
    }
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Pwm), 3);
    EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), 12);
}

// The text the handler gives back after a commit becomes the held text, even when it equals what
// was typed.
TEST_F(TypedNumbers, ATypedTextEqualToTheHandlersTextIsHeldForTheNextMistake) {
    // "48" comes back unchanged from the handler; a later wrong text must give "48" back.
    TextSpinBox* spin = TypeInto(Id::LocoNumberSpin, "48");
    QTest::keyClick(spin, Qt::Key_Return);
    h.ProcessEvents();
    QTest::keyClicks(spin, "x");
    QTest::keyClick(spin, Qt::Key_Return);
    h.ProcessEvents();
    EXPECT_EQ(spin->Field()->text(), "48");
}

// Typing "" leaves the held 5. From there PageUp gives 15 and 25, Up gives 26, and PageDown gives
// 16 and 6. The last PageDown from 6 stops at 5 instead of going down to -4. Each step stores its
// CV right away.
TEST_F(TypedNumbers, PageUpAndPageDownStepByTenAndTheArrowsTakeTypedTextFirst) {
    TextSpinBox* spin = TypeInto(Id::InertiaSpin, "");
    const struct {
        Qt::Key key;
        int position;
    } steps[] = {{Qt::Key_PageUp, 15},   {Qt::Key_PageUp, 25},  {Qt::Key_Up, 26},
                 {Qt::Key_PageDown, 16}, {Qt::Key_PageDown, 6}, {Qt::Key_PageDown, 5}};
    for (const auto& s : steps) {
        QTest::keyClick(spin, s.key);
        h.ProcessEvents();
        EXPECT_EQ(spin->Value(), s.position);
        EXPECT_EQ(h.editor().cvImage.Read(Cv::Inertia), s.position);
    }
    // The up arrow first takes the typed 40 as the value and then steps from it, which gives 41.
    QTest::keyClicks(spin, "40");
    QTest::mouseClick(spin->UpArrow(), Qt::LeftButton);
    h.ProcessEvents();
    EXPECT_EQ(spin->Value(), 41);
    EXPECT_EQ(h.controls().GetText(Id::InertiaSpin), "41");
}

}  // namespace
