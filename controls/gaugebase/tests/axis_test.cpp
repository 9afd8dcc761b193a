// The plots' arithmetic: tick counts and positions for selections and
// steps (the degenerate ones giving no ticks rather than an overflow or an
// allocation), the wrapping axis, clock-time labels, label formats as the
// host gives them, and the runs a wrapping trace is cut into.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "CFtAngleAxis.h"
#include "CFtAxis.h"
#include "CFtTimeAxis.h"
#include "LabelFormat.h"
#include "wrap_runs.h"

namespace {

using gaugebase::CFtAngleAxis;
using gaugebase::CFtAxis;
using gaugebase::CFtTick;
using gaugebase::CFtTimeAxis;
using gaugebase::CFtValueAxis;
using gaugebase::LabelFormat;
using gaugebase::PlotRect;

std::string text(const WCHAR* label)
{
    std::string s;
    for (; *label; ++label)
        s += static_cast<char>(*label);
    return s;
}

std::vector<double> values(const CFtAxis& axis)
{
    std::vector<double> v;
    for (const CFtTick& t : axis.ticks)
        v.push_back(t.value);
    return v;
}

std::vector<int> pixels(const CFtAxis& axis)
{
    std::vector<int> v;
    for (const CFtTick& t : axis.ticks)
        v.push_back(t.pixel);
    return v;
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Axis, TicksLieStrictlyAboveTheStartEveryStepAtTheirPixels)
{
    // A horizontal axis of 100 pixels from x = 10.
    const PlotRect plot{10, 20, 100, 50};
    struct Case {
        double s0, s1, step;
        std::vector<double> values;
        std::vector<int> pixels;
    };
    const Case cases[] = {
        {0, 10, 2.5, {2.5, 5, 7.5, 10, 12.5}, {35, 60, 85, 110, 135}},
        {-3, 3, 2, {-2, 0, 2, 4}, {26, 60, 93, 126}},
        {0.5, 20, 10, {10, 20}, {58, 110}},
        {5, 5, 1, {6}, {11}},  // equal ends: scale 1
    };
    for (const Case& c : cases) {
        CFtValueAxis axis;
        axis.selection_min = c.s0;
        axis.selection_max = c.s1;
        axis.step = c.step;
        axis.SetPixelLength(int(plot.width));
        axis.ComputeTicks(plot, true);
        EXPECT_EQ(values(axis), c.values) << c.s0 << ".." << c.s1 << " step " << c.step;
        EXPECT_EQ(pixels(axis), c.pixels) << c.s0 << ".." << c.s1 << " step " << c.step;
    }

    // Vertical: from the bottom of the plot rectangle.
    CFtValueAxis vertical;
    vertical.selection_max = 10;
    vertical.step = 5;
    vertical.SetPixelLength(50);
    vertical.ComputeTicks(plot, false);
    EXPECT_EQ(pixels(vertical), (std::vector<int>{45, 20, -5}));
    EXPECT_EQ(vertical.zero.pixel, 70);
}

TEST(Axis, DegenerateStepsAndSelectionsGiveNoTicks)
{
    const PlotRect plot{0, 0, 400, 150};
    struct Case {
        const char* what;
        double s0, s1, step;
    };
    const Case cases[] = {
        {"zero step", 0, 10, 0},
        {"negative step", 0, 10, -1},
        {"NaN step", 0, 10, nan},
        {"infinite step", 0, 10, inf},
        {"tiny step", 0, 10, 1e-300},
        {"more ticks than pixels", 0, 1000, 1},
        {"reversed selection", 10, 0, 1},
        {"NaN selection", nan, 10, 1},
        {"infinite selection", 0, inf, 1},
    };
    for (const Case& c : cases) {
        CFtValueAxis axis;
        axis.selection_min = c.s0;
        axis.selection_max = c.s1;
        axis.step = c.step;
        axis.SetPixelLength(400);
        axis.ComputeTicks(plot, true);
        EXPECT_TRUE(axis.ticks.empty()) << c.what;
    }
    // Right at the bound: one tick per pixel and two more still count.
    CFtValueAxis axis;
    axis.selection_max = 401;
    axis.step = 1;
    axis.SetPixelLength(400);
    EXPECT_EQ(axis.TickCount(), 402);
}

TEST(Axis, TicksNearTheZeroLineAreLeftToIt)
{
    CFtValueAxis axis;
    axis.selection_min = -10;
    axis.selection_max = 10;
    axis.step = 5;
    axis.zero.value = 1;  // within a third of a step of the tick at 0
    axis.SetPixelLength(200);
    axis.ComputeTicks(PlotRect{0, 0, 200, 100}, true);
    std::vector<bool> visible;
    for (const CFtTick& t : axis.ticks)
        visible.push_back(t.visible);
    EXPECT_EQ(values(axis), (std::vector<double>{-5, 0, 5, 10, 15}));
    EXPECT_EQ(visible, (std::vector<bool>{true, false, true, true, true}));
    EXPECT_EQ(axis.zero.pixel, 110);
    EXPECT_EQ(text(axis.zero.label), "1.0");
}

TEST(Axis, FarValuesGiveBoundedPixels)
{
    CFtValueAxis axis;
    axis.selection_max = 1e-300;  // a window a few units of the last place wide
    axis.SetPixelLength(400);
    const PlotRect plot{0, 0, 400, 150};
    EXPECT_EQ(axis.PixelOf(1, plot, true), 1 << 22);
    EXPECT_EQ(axis.PixelOf(-1, plot, true), -(1 << 22));
    EXPECT_EQ(axis.PixelOf(nan, plot, true), -(1 << 22));
}

TEST(AngleAxis, WrappingSelectionsCoverTheShortArc)
{
    const PlotRect plot{0, 0, 200, 100};
    struct Case {
        double s0, s1, span;
        std::vector<double> values;
    };
    const Case cases[] = {
        {350, 10, 20, {355, 0, 5, 10, 15}},  // ticks wrap through 360
        {0, 360, 360, {90, 180, 270, 0, 90}},
        {90, 90, 360, {180, 270, 0, 90, 180}},  // equal ends: a full turn
        {10, 370, 360, {90, 180, 270, 0, 90}},  // 370 comes back into the circle first: 10 .. 10
    };
    for (const Case& c : cases) {
        CFtAngleAxis axis;
        axis.selection_min = c.s0;
        axis.selection_max = c.s1;
        axis.step = c.span == 20 ? 5 : 90;
        axis.SetPixelLength(200);
        EXPECT_EQ(axis.Span(), c.span) << c.s0 << ".." << c.s1;
        EXPECT_DOUBLE_EQ(axis.scale, 200 / c.span);
        axis.ComputeTicks(plot, true);
        EXPECT_EQ(values(axis), c.values) << c.s0 << ".." << c.s1;
    }

    // On 350 .. 10 a value past north counts from the turn after.
    CFtAngleAxis axis;
    axis.selection_min = 350;
    axis.selection_max = 10;
    axis.SetPixelLength(200);
    EXPECT_EQ(axis.PixelOf(350, plot, true), 0);
    EXPECT_EQ(axis.PixelOf(0, plot, true), 100);
    EXPECT_EQ(axis.PixelOf(10, plot, true), 200);
}

TEST(TimeAxis, ClockLabelsCountFromTheReference)
{
    struct Case {
        double value, reference;
        const char* label;
    };
    const Case cases[] = {
        {0, 0, " 0:00:00"},
        {3725, 0, " 1:02:05"},
        {30, 23 * 3600 + 59 * 60 + 50, " 0:00:20"},  // past midnight
        {-10, 0, "23:59:50"},                        // before the reference's midnight
        {nan, 0, ""},
    };
    for (const Case& c : cases) {
        CFtTimeAxis axis;
        axis.show_hms = true;
        axis.reference_seconds = c.reference;
        CFtTick tick;
        tick.value = c.value;
        axis.FormatLabel(tick);
        EXPECT_EQ(text(tick.label), c.label) << c.value;
    }
}

TEST(LabelFormat, OnlyOneFloatingConversionAmongLiteralTextIsUsed)
{
    struct Case {
        std::u16string format;
        double value;
        const char* label;
        bool accepted;
    };
    const Case cases[] = {
        {u"%.1f", 2.25, "2.2", true},
        {u"%+07.2f m", 3.14159, "+003.14 m", true},
        {u"%.0f%%", 42, "42%", true},
        {u"%5.1e", 12345, "1.2e+04", true},
        {u"%G", 0.0001, "0.0001", true},
        {u"%lf", 1.5, "1.500000", true},
        {u"%Lf", 1.5, "1.500000", true},  // a double all the same
        {u"x=%g\u00B0", 10, "x=10\xB0", true},
        {u"%s", 2.25, "2.2", false},
        {u"%n", 2.25, "2.2", false},
        {u"%d", 2.25, "2.2", false},
        {u"%f %f", 2.25, "2.2", false},
        {u"%*f", 2.25, "2.2", false},
        {u"%.*f", 2.25, "2.2", false},
        {u"%100f", 2.25, "2.2", false},
        {u"%.100f", 2.25, "2.2", false},
        {u"no conversion", 2.25, "2.2", false},
        {u"%", 2.25, "2.2", false},
        {u"", 2.25, "2.2", false},
    };
    for (const Case& c : cases) {
        LabelFormat format(c.format);
        WCHAR out[34];
        format.format(c.value, out, std::size(out));
        std::string got;
        for (const WCHAR* p = out; *p; ++p)
            got += static_cast<char>(*p);
        EXPECT_EQ(got, c.label) << text(reinterpret_cast<const WCHAR*>(c.format.c_str()));
        EXPECT_EQ(format.accepted(), c.accepted) << text(reinterpret_cast<const WCHAR*>(c.format.c_str()));
        EXPECT_EQ(format.text(), c.format);  // the property gives back what was put
    }

    // A label is cut to 33 characters.
    LabelFormat wide(u"%.2f and a long tail of text after it");
    WCHAR out[34];
    wide.format(1, out, std::size(out));
    EXPECT_EQ(std::char_traits<char16_t>::length(out), 33u);
}

using Points = std::vector<Gdiplus::Point>;
using TraceRun = std::vector<std::pair<int, int>>;

// Pixels of a plot 0 .. 360 on y from 360 (bottom, value 0) to 0 (top,
// value 360): y = 360 - value, time on x every 10 pixels.
Points heading_trace(std::initializer_list<int> headings)
{
    Points p;
    int x = 0;
    for (int h : headings)
        p.emplace_back(x += 10, 360 - h);
    return p;
}

std::vector<TraceRun> runs_of(std::span<const Gdiplus::Point> points, int threshold, gaugebase::WrapEdges edges,
                         bool value_along_y)
{
    std::vector<TraceRun> out;
    for (const auto& run : gaugebase::wrap_runs(points, threshold, edges, value_along_y)) {
        out.emplace_back();
        for (const auto& p : run)
            out.back().emplace_back(p.X, p.Y);
    }
    return out;
}

TEST(WrapRuns, EveryRunLeavesAndEntersByTheEdgesTheWrappedTraceCrosses)
{
    const gaugebase::WrapEdges edges{360, 0};  // start at the bottom, end at the top
    struct Case {
        const char* what;
        Points trace;
        std::vector<TraceRun> runs;
    };
    const Case cases[] = {
        {"down through 0, then rising",
         heading_trace({10, 20, 30, 340, 345, 350}),
         {{{10, 350}, {20, 340}, {30, 330}, {35, 360}}, {{35, 0}, {40, 20}, {50, 15}, {60, 10}}}},
        {"down through 0, then falling",
         heading_trace({10, 20, 30, 340, 330, 320}),
         {{{10, 350}, {20, 340}, {30, 330}, {35, 360}}, {{35, 0}, {40, 20}, {50, 30}, {60, 40}}}},
        {"up through 360",
         heading_trace({340, 350, 10, 20}),
         {{{10, 20}, {20, 10}, {25, 0}}, {{25, 360}, {30, 350}, {40, 340}}}},
        {"a lone sample between two wraps",
         heading_trace({350, 10, 350}),
         {{{10, 10}, {15, 0}}, {{15, 360}, {20, 350}, {25, 360}}, {{25, 0}, {30, 10}}}},
        {"no wrap", heading_trace({100, 150, 200}), {{{10, 260}, {20, 210}, {30, 160}}}},
        {"one sample", heading_trace({100}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs_of(c.trace, 90, edges, true), c.runs) << c.what;

    // Time vertical: the value runs along x, from the left edge at 0 to the
    // right edge at 360; the same trace turned.
    Points turned;
    for (const auto& p : heading_trace({340, 350, 10, 20}))
        turned.emplace_back(360 - p.Y, p.X);
    const std::vector<TraceRun> expected = {{{340, 10}, {350, 20}, {360, 25}}, {{0, 25}, {10, 30}, {20, 40}}};
    EXPECT_EQ(runs_of(turned, 90, gaugebase::WrapEdges{0, 360}, false), expected);

    // A threshold of 0 pixels makes every step a jump: no curve at all.
    EXPECT_TRUE(runs_of(heading_trace({10, 20, 30}), 0, edges, true).empty());
}

}  // namespace
