// SPDX-License-Identifier: GPL-3.0-or-later
// DrawCharts against a recording Controls: what it reads, in which order it opens and
// closes the canvases, and what it does when a canvas cannot be drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/views.h"
#include "render/charts.h"
#include "tests/support/test_doubles.h"

namespace {

class RecordingControls : public Controls {
  public:
    std::map<ControlId, int> states;
    std::map<ControlId, std::unique_ptr<Surface>> canvases;  // no entry: drawing fails
    std::vector<std::string> log;
    std::vector<ControlId> statesRead;
    ControlId open = 0;
    bool overlapped = false;

    void SetText(ControlId id, const std::string&) override { Note("text", id); }
    std::string GetText(ControlId) const override { return {}; }
    void SetState(ControlId id, int state) override { states[id] = state; }
    int GetState(ControlId id) const override {
        const_cast<RecordingControls*>(this)->statesRead.push_back(id);
        auto it = states.find(id);
        return it == states.end() ? 0 : it->second;
    }
    void AddItem(ControlId id, const std::string&, int) override { Note("item", id); }
    void ClearItems(ControlId id) override { Note("clear", id); }
    int CountItems(ControlId) const override { return 0; }
    std::string ItemText(ControlId, int) const override { return {}; }
    void SetToolTip(ControlId, const std::string&) override {}
    std::string ToolTip(ControlId) const override { return {}; }

    Surface* BeginDrawing(ControlId id) override {
        Note("begin", id);
        if (open != 0) overlapped = true;
        auto it = canvases.find(id);
        if (it == canvases.end()) return nullptr;
        open = id;
        return it->second.get();
    }
    void EndDrawing(ControlId id) override {
        Note("end", id);
        if (open == id) open = 0;
    }

  private:
    void Note(const std::string& what, ControlId id) {
        const std::string entry = what + " " + std::to_string(id);
        if (log.empty() || log.back() != entry) log.push_back(entry);  // one line per run
    }
};

class DrawChartsTest : public ::testing::Test {
  protected:
    void AddCanvases(bool chart, bool preview) {
        if (chart) controls.canvases[Id::CurveCanvas] = std::make_unique<Surface>(510, 516);
        if (preview) controls.canvases[Id::PreviewCanvas] = std::make_unique<Surface>(153, 128);
    }
    // The canvas part of the log.
    std::vector<std::string> Drawing() const {
        std::vector<std::string> out;
        for (const std::string& entry : controls.log)
            if (entry.rfind("begin", 0) == 0 || entry.rfind("end", 0) == 0) out.push_back(entry);
        return out;
    }
    // The CV value list (5) and the loco number label (9) were rebuilt before any drawing.
    bool RefreshedFirst() const {
        const auto begin = std::find(controls.log.begin(), controls.log.end(), "begin 50");
        return std::find(controls.log.begin(), begin, "item 5") != begin &&
               std::find(controls.log.begin(), begin, "text 9") != begin;
    }
    // Whether a canvas was painted: the white it starts with is gone.
    bool Painted(ControlId id) {
        const Surface& s = *controls.canvases.at(id);
        return s.At(0, 0) != Rgb{255, 255, 255} &&
               s.At(s.Width() - 1, s.Height() - 1) != Rgb{255, 255, 255};
    }

    RecordingControls controls;
    EditorState editor{controls};
};

TEST_F(DrawChartsTest, RefreshesTheListThenDrawsChartThenPreview) {
    AddCanvases(true, true);
    DrawCharts(editor);
    const std::vector<std::string> expected{"begin 50", "end 50", "begin 7", "end 7"};
    EXPECT_EQ(Drawing(), expected);
    EXPECT_TRUE(RefreshedFirst());
    EXPECT_FALSE(controls.overlapped);
    EXPECT_TRUE(Painted(Id::CurveCanvas));
    EXPECT_TRUE(Painted(Id::PreviewCanvas));
}

TEST_F(DrawChartsTest, ACanvasThatCannotBeDrawnIsLeftAlone) {
    struct Case {
        bool chart, preview;
        std::vector<std::string> drawing;
    };
    const Case cases[] = {
        {false, true, {"begin 50", "begin 7", "end 7"}},
        {true, false, {"begin 50", "end 50", "begin 7"}},
        {false, false, {"begin 50", "begin 7"}},
    };
    for (const Case& c : cases) {
        controls.log.clear();
        controls.canvases.clear();
        AddCanvases(c.chart, c.preview);
        DrawCharts(editor);
        EXPECT_EQ(Drawing(), c.drawing) << c.chart << c.preview;
        EXPECT_TRUE(RefreshedFirst());
        EXPECT_FALSE(controls.overlapped);
        if (c.chart) {
            EXPECT_TRUE(Painted(Id::CurveCanvas));
        }
        if (c.preview) {
            EXPECT_TRUE(Painted(Id::PreviewCanvas));
        }
    }
}

TEST_F(DrawChartsTest, SupportPointsComeFromTheSpinBoxesAsTheyStand) {
    AddCanvases(true, true);
    const SupportPoints points{{{50, 255}, {42, 100}, {35, 90}, {28, 3}, {20, 77}, {0, 0}}};
    for (int k = 1; k <= 6; ++k) {
        controls.SetState(58 + 2 * k, points[static_cast<std::size_t>(k - 1)].step);
        controls.SetState(59 + 2 * k, points[static_cast<std::size_t>(k - 1)].value);
    }
    for (int s = 64; s <= 115; ++s) editor.cvImage.Store(s, (s * 37) % 256);
    DrawCharts(editor);

    Surface chart(510, 516), preview(153, 128);
    DrawCurveChart(chart, editor.cvImage, points);
    DrawPreview(preview, editor.cvImage);
    EXPECT_TRUE(controls.canvases.at(Id::CurveCanvas)->Pixels() == chart.Pixels());
    EXPECT_TRUE(controls.canvases.at(Id::PreviewCanvas)->Pixels() == preview.Pixels());
    for (ControlId id = 60; id <= 71; ++id)
        EXPECT_NE(std::find(controls.statesRead.begin(), controls.statesRead.end(), id),
                  controls.statesRead.end())
            << "spin box " << id << " not read";
}

}  // namespace

namespace {

long CountColour(const Surface& s, Rgb colour) {
    return std::count(s.Pixels().begin(), s.Pixels().end(), colour);
}

// Another loco's curve lies in its own colour beside the green one, and the green dots stay
// on top where the two meet; without a reference the chart holds no pixel of that colour.
TEST(ReferenceCurve, DrawnInItsOwnColourUnderTheGreenDots) {
    CvImage own, other;
    for (int s = 0; s <= CurveStepCount; ++s) {
        own.Store(Cv::CurveFirst + s, 4 * s);
        other.Store(Cv::CurveFirst + s, s < 25 ? 4 * s : 4 * s + 20);
    }
    const SupportPoints points{{{50, 200}, {42, 168}, {35, 140}, {28, 112}, {20, 80}, {0, 0}}};
    Surface plain(510, 516), with(510, 516);
    DrawCurveChart(plain, own, points);
    DrawCurveChart(with, own, points, &other);
    EXPECT_EQ(CountColour(plain, ChartColour::Reference), 0);
    EXPECT_GT(CountColour(with, ChartColour::Reference), 0);
    EXPECT_GT(CountColour(with, ChartColour::Curve), 0);
    // Step 10 is on both curves: its green dot's centre is green, its ring beyond the green
    // dot is the reference's.
    const int x = 10 * 10 + 5, y = 511 - 2 * 40;
    EXPECT_EQ(with.At(x, y - 3), ChartColour::Curve);
    EXPECT_EQ(with.At(x, y - 4), ChartColour::Reference);
    // Step 40 differs: the reference's dot stands 40 rows above the green one.
    EXPECT_EQ(with.At(10 * 40 + 5, 511 - 2 * 180 - 4), ChartColour::Reference);
}

}  // namespace
