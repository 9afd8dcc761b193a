// The plots' pictures, read from their windows as the host shows them:
// colours of background, frame and curve, grid lines at their ticks, the
// zero line, labels and captions, the wrapping heading curve cut at its
// jumps, and what the cached bitmap shows until a redraw.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "plot_fixture.h"

namespace {

using gaugebase_test::PlotHost;
using helm::com::Bstr;
using helm::gdi::Surface;
using helm::gdi::testing::area_is;
using helm::gdi::testing::count_of;
using helm::gdi::testing::keep_png;
using helm::gdi::testing::pixel_is;
using namespace gaugebase_test;

// With the default border of 5 and no caption or title, the plot
// rectangle of a 400 x 150 plot is (5, 5, 390, 140): columns 5 .. 395 and
// rows 5 .. 145, its frame on those edges.
constexpr int left = 5, top = 5, right = 395, bottom = 145;

// Pixels of `colour` in column x between the frame's rows (or in row y
// between its columns).
int in_column(const Surface& s, int x, COLORREF colour) { return count_of(s, RECT{x, top + 1, x + 1, bottom}, colour); }
int in_row(const Surface& s, int y, COLORREF colour) { return count_of(s, RECT{left + 1, y, right, y + 1}, colour); }

// The columns inside the frame that hold any pixel of `colour`.
std::vector<int> columns_with(const Surface& s, COLORREF colour)
{
    std::vector<int> xs;
    for (int x = left + 1; x < right; ++x)
        if (in_column(s, x, colour) > 0)
            xs.push_back(x);
    return xs;
}
std::vector<int> rows_with(const Surface& s, COLORREF colour)
{
    std::vector<int> ys;
    for (int y = top + 1; y < bottom; ++y)
        if (in_row(s, y, colour) > 0)
            ys.push_back(y);
    return ys;
}

// Ink of `colour` in the middle half of the plot's height, which a
// stroke across the plot must pass and a heading near north never nears.
int across_middle(const Surface& s, COLORREF colour)
{
    return count_of(s, RECT{left + 1, top + 35, right, bottom - 35}, colour);
}

// A plot as a gauge sets one up before its data: no labels on the grid
// lines so that only the lines count.
template <class Plot>
void plain(Plot& plot)
{
    plot.F_Init(0, 2);
    plot.put_Labels(0);
}

TEST_F(PlotHost, BackgroundFrameAndTheirColours)
{
    struct Case {
        const char* what;
        std::function<void(IFtCtrl&)> set;
        COLORREF background, frame;
        bool framed;
    };
    const Case cases[] = {
        {"defaults", [](IFtCtrl&) {}, gaugebase_test::background, gaugebase_test::frame, true},
        {"border off", [](IFtCtrl& p) { p.put_Border(VARIANT_FALSE); }, gaugebase_test::background, 0, false},
        {"colours put",
         [](IFtCtrl& p) {
             p.put_Border(VARIANT_TRUE);
             p.put_BackgroundColor(0x000000);
             p.put_BorderColor(0xFF0000);  // blue, as 0x00BBGGRR
         },
         RGB(0, 0, 0), RGB(0, 0, 0xFF), true},
    };
    for (const Case& c : cases) {
        c.set(*m_plot.get());
        m_plot->F_Refresh();
        auto s = picture(IDC_PLOT);
        ASSERT_TRUE(s);
        EXPECT_TRUE(pixel_is(*s, 1, 1, c.background)) << c.what;
        EXPECT_TRUE(area_is(*s, RECT{left + 1, top + 1, right, bottom}, c.background)) << c.what;
        if (c.framed) {
            EXPECT_TRUE(area_is(*s, RECT{left, top, right + 1, top + 1}, c.frame)) << c.what;
            EXPECT_TRUE(area_is(*s, RECT{left, bottom, right + 1, bottom + 1}, c.frame)) << c.what;
            EXPECT_TRUE(area_is(*s, RECT{left, top, left + 1, bottom + 1}, c.frame)) << c.what;
            EXPECT_TRUE(area_is(*s, RECT{right, top, right + 1, bottom + 1}, c.frame)) << c.what;
            EXPECT_TRUE(pixel_is(*s, right + 1, bottom + 1, c.background)) << c.what;
        } else {
            EXPECT_TRUE(area_is(*s, RECT{0, 0, 400, 150}, c.background)) << c.what;
        }
    }
}

TEST_F(PlotHost, DashedGridLinesAtTheirTicks)
{
    // A selection and step on the time axis give dashed vertical lines at
    // the ticks (390 pixels across); on the value axis horizontal ones (140
    // pixels down from the bottom). The zero line sits on the frame.
    struct Case {
        bool time;
        double s0, s1, step;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {true, 0, 10, 2, {83, 161, 239, 317}},        // 39 pixels a unit; 10 lies on the frame
        {true, 0, 60, 10, {70, 135, 200, 265, 330}},  // 6.5 pixels a unit
        {true, 100, 130, 7, {70, 161, 252, 343}},     // 13 pixels a unit, ticks from 105 on
        {false, 0, 100, 25, {40, 75, 110}},           // 1.4 pixels a unit, counted up
        {false, 0, 14, 5, {45, 95}},
    };
    for (const Case& c : cases) {
        plain(*m_plot.get());
        const COLORREF colour = c.time ? time_axis : value_axis;
        if (c.time) {
            m_plot->put_TimeAxisTicksOn(VARIANT_TRUE);
            m_plot->F_SetTimeSel(c.s0, c.s1);
            m_plot->F_SetTimeTicks(c.step);
        } else {
            m_plot->put_ValueAxisTicksOn(VARIANT_TRUE);
            m_plot->F_SetValueSel(c.s0, c.s1);
            m_plot->F_SetValueTicks(c.step);
        }
        auto s = picture(IDC_PLOT);
        ASSERT_TRUE(s);
        const int length = c.time ? bottom - top - 1 : right - left - 1;
        EXPECT_EQ(c.time ? columns_with(*s, colour) : rows_with(*s, colour), c.lines)
            << c.s0 << ".." << c.s1 << " step " << c.step;
        for (int at : c.lines) {
            // Dashes of three pixels and gaps of one.
            const int inked = c.time ? in_column(*s, at, colour) : in_row(*s, at, colour);
            EXPECT_GT(inked, length * 2 / 3) << at;
            EXPECT_LT(inked, length * 5 / 6) << at;
        }
        // Back to no grid lines for the next case.
        m_plot->put_TimeAxisTicksOn(VARIANT_FALSE);
        m_plot->put_ValueAxisTicksOn(VARIANT_FALSE);
    }
}

TEST_F(PlotHost, DegenerateTickStepsDrawNoGridLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double step : {0.0, -1.0, nan, 1e-300, std::numeric_limits<double>::infinity()}) {
        plain(*m_plot.get());
        m_plot->put_TimeAxisTicksOn(VARIANT_TRUE);
        m_plot->put_ValueAxisTicksOn(VARIANT_TRUE);
        m_plot->F_SetTimeSel(-10, 10);
        m_plot->F_SetValueSel(-10, 10);
        m_plot->F_SetTimeTicks(step);
        m_plot->F_SetValueTicks(step);
        auto s = picture(IDC_PLOT);
        ASSERT_TRUE(s);
        // Only the two zero lines, solid, through the middle.
        EXPECT_EQ(columns_with(*s, time_axis), std::vector<int>{200}) << step;
        EXPECT_EQ(rows_with(*s, value_axis), std::vector<int>{75}) << step;
    }
    // A reversed selection: no ticks either, and the zero line still in place.
    m_plot->F_SetTimeTicks(1);
    m_plot->F_SetTimeSel(10, -10);
    auto s = picture(IDC_PLOT);
    EXPECT_EQ(columns_with(*s, time_axis), std::vector<int>{200});
}

TEST_F(PlotHost, TheZeroLineOnlyWhenZeroLiesInTheSelection)
{
    struct Case {
        double s0, s1, zero;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {-10, 10, 0, {200}},
        {-10, 10, 5, {297}},
        {10, 20, 0, {}},
        {-20, -10, 0, {}},
        {0, 10, 11, {}},
    };
    for (const Case& c : cases) {
        plain(*m_plot.get());
        m_plot->F_SetTimeSel(c.s0, c.s1);
        m_plot->put_TimeZero(c.zero);
        auto s = picture(IDC_PLOT);
        ASSERT_TRUE(s);
        EXPECT_EQ(columns_with(*s, time_axis), c.columns) << c.s0 << ".." << c.s1 << " zero " << c.zero;
        for (int x : c.columns)
            EXPECT_EQ(in_column(*s, x, time_axis), bottom - top - 1) << "solid at " << x;
    }
}

TEST_F(PlotHost, GridLinesMakeRoomForTheirLabelsOrGiveWay)
{
    // Time labels at the bottom (bit 3): each line stops above its label;
    // the tick at 60 would put half its label outside the plot, so neither
    // it nor its line is drawn.
    m_plot->put_Labels(8);
    m_plot->put_TimeAxisTicksOn(VARIANT_TRUE);
    m_plot->F_SetTimeSel(0, 60);
    m_plot->F_SetTimeTicks(10);
    auto s = picture(IDC_PLOT);
    ASSERT_TRUE(s);
    for (int x : {70, 135, 200, 265, 330}) {
        EXPECT_TRUE(helm::gdi::testing::pixel_is(*s, x, top + 2, time_axis)) << x;
        EXPECT_EQ(count_of(*s, RECT{x, bottom - 6, x + 1, bottom}, time_axis), 0) << "label room at " << x;
        // The label's ink just left and right of the line's foot.
        EXPECT_GT(helm::gdi::testing::ink_count(*s, RECT{x - 12, bottom - 14, x + 12, bottom}, background, 40), 10)
            << x;
    }
    EXPECT_EQ(in_column(*s, right - 1, time_axis), 0);
}

TEST_F(PlotHost, TheCurveInItsColourThroughTheSamplesPixels)
{
    // One pixel a unit both ways: (t, v) lands at (5 + t, 145 - v).
    plain(*m_plot.get());
    m_plot->F_SetTimeSel(0, 390);
    m_plot->F_SetValueSel(0, 140);
    double times[] = {0, 100, 200, 300};
    double values[] = {20, 120, 20, 20};
    m_plot->F_SetData(4, times, values);
    auto s = picture(IDC_PLOT);
    ASSERT_TRUE(s);
    for (int t : {10, 50, 90}) {
        EXPECT_TRUE(pixel_is(*s, left + t, bottom - (20 + t), data)) << "rising at " << t;
        EXPECT_TRUE(pixel_is(*s, left + 100 + t, bottom - (120 - t), data)) << "falling at " << t;
    }
    EXPECT_TRUE(area_is(*s, RECT{left + 201, bottom - 20, left + 300, bottom - 19}, data));
    EXPECT_EQ(count_of(*s, RECT{left + 301, top + 1, right, bottom}, data), 0) << "nothing past the last sample";
    EXPECT_TRUE(pixel_is(*s, left + 50, bottom - 20, background));

    // A count without its arrays draws nothing and reads nothing; nor does
    // a single sample.
    m_plot->F_SetData(4, nullptr, values);
    EXPECT_EQ(count_of(*picture(IDC_PLOT), RECT{0, 0, 400, 150}, data), 0);
    m_plot->F_SetData(4, times, nullptr);
    EXPECT_EQ(count_of(*picture(IDC_PLOT), RECT{0, 0, 400, 150}, data), 0);
    m_plot->F_SetData(1, times, values);
    EXPECT_EQ(count_of(*picture(IDC_PLOT), RECT{0, 0, 400, 150}, data), 0);

    // Time vertical (F_Init bit 0): time up from the bottom, value across.
    m_plot->F_Init(0, 3);
    m_plot->F_SetTimeSel(0, 140);
    m_plot->F_SetValueSel(0, 390);
    m_plot->F_SetData(4, times, values);
    s = picture(IDC_PLOT);
    EXPECT_TRUE(pixel_is(*s, left + 20 + 50, bottom - 50, data));
}

// A heading trace on the wrapping plot, 0 .. 360, threshold 90: samples
// every 60 pixels from x = 35; 360 degrees over 140 pixels.
struct Heading {
    std::vector<double> times, values;
};
Heading heading(std::initializer_list<double> degrees)
{
    Heading h;
    double t = 0.5;
    for (double d : degrees) {
        h.times.push_back(t++);
        h.values.push_back(d);
    }
    return h;
}

// Where a sample of the wrapping plot lands: 60 pixels a sample from
// x = 35, 360 degrees over the 140 rows (the start of the selection at
// the bottom).
POINT heading_pixel(double time, double offset_degrees)
{
    return {left + int(time * 60), int(bottom - offset_degrees * 140 / 360)};
}
// The curve passes the pixel (or, at a polyline's far end, its neighbour).
bool on_curve(const Surface& s, POINT p) { return count_of(s, RECT{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, data) > 0; }

TEST_F(PlotHost, AWrappingHeadingNeverStrokesAcrossThePlot)
{
    struct Case {
        const char* what;
        Heading trace;
        bool leaves_at_bottom;  // between the third and the fourth sample
    };
    Case cases[] = {
        {"down through 0, then rising", heading({10, 20, 30, 340, 345, 350}), true},
        {"down through 0, then falling", heading({10, 20, 30, 340, 330, 320}), true},
        {"up through 360", heading({340, 350, 355, 10, 20, 30}), false},
    };
    for (Case& c : cases) {
        plain(*m_modulo.get());
        m_modulo->F_SetTimeSel(0, 6.5);
        m_modulo->F_SetValueSel(0, 360);
        m_modulo->F_SetValueThresholdTrace(90);
        m_modulo->F_SetData(ULONG(c.trace.times.size()), c.trace.times.data(), c.trace.values.data());
        auto s = picture(IDC_PLOT_MODULO);
        ASSERT_TRUE(s);
        keep_png(*s, std::string("gaugebase_wrap_") + (c.leaves_at_bottom ? "down" : "up") + "_" +
                         std::to_string(int(c.trace.values.back())));
        // Every sample is on the curve, the first one included.
        for (size_t i = 0; i < c.trace.times.size(); ++i) {
            EXPECT_TRUE(on_curve(*s, heading_pixel(c.trace.times[i], c.trace.values[i]))) << c.what << ": sample " << i;
        }
        // The trace reaches one edge before the midway time (x = 185) and
        // comes back from the other after it, and nothing crosses the plot.
        const int row_out = c.leaves_at_bottom ? bottom - 1 : top + 1;
        const int row_in = c.leaves_at_bottom ? top + 1 : bottom - 1;
        EXPECT_GT(count_of(*s, RECT{170, row_out, 186, row_out + 1}, data), 0) << c.what;
        EXPECT_GT(count_of(*s, RECT{185, row_in, 200, row_in + 1}, data), 0) << c.what;
        EXPECT_EQ(count_of(*s, RECT{170, row_in, 185, row_in + 1}, data), 0) << c.what;
        EXPECT_EQ(across_middle(*s, data), 0) << c.what;
    }
}

TEST_F(PlotHost, TheJumpThresholdIsHeldWithinATurn)
{
    Heading trace = heading({10, 20, 30, 340, 345, 350});
    plain(*m_modulo.get());
    m_modulo->F_SetTimeSel(0, 6.5);
    m_modulo->F_SetValueSel(0, 360);
    m_modulo->F_SetData(6, trace.times.data(), trace.values.data());

    // At 0 (as made, or -5 held at 0) every step is a jump: no curve.
    auto s = picture(IDC_PLOT_MODULO);
    EXPECT_EQ(count_of(*s, RECT{0, 0, 400, 150}, data), 0);
    m_modulo->F_SetValueThresholdTrace(-5);
    m_modulo->F_Refresh();
    EXPECT_EQ(count_of(*picture(IDC_PLOT_MODULO), RECT{0, 0, 400, 150}, data), 0);
    // 400 is held at a full turn: no step is a jump, and the wrap is drawn
    // as the straight line it is between its two samples.
    m_modulo->F_SetValueThresholdTrace(400);
    m_modulo->F_Refresh();
    EXPECT_GT(across_middle(*picture(IDC_PLOT_MODULO), data), 30);
}

TEST_F(PlotHost, AWrappingSelectionWithEqualEndsIsAFullTurn)
{
    // 90 .. 90: from 90 up through 360 to 90 again; 100 and 80 lie near the
    // bottom and the top, and the step between them is a wrap.
    Heading trace = heading({100, 110, 80, 70});
    plain(*m_modulo.get());
    m_modulo->F_SetTimeSel(0, 6.5);
    m_modulo->F_SetValueSel(90, 90);
    m_modulo->F_SetValueThresholdTrace(90);
    m_modulo->F_SetData(4, trace.times.data(), trace.values.data());
    auto s = picture(IDC_PLOT_MODULO);
    ASSERT_TRUE(s);
    for (size_t i = 0; i < trace.values.size(); ++i) {
        const double v = trace.values[i];
        EXPECT_TRUE(on_curve(*s, heading_pixel(trace.times[i], v < 90 ? v + 360 - 90 : v - 90))) << i;
    }
    EXPECT_EQ(across_middle(*s, data), 0);
}

TEST_F(PlotHost, ABadLabelFormatDrawsAsTheDefault)
{
    // The value labels of the same plot with "%.1f", with formats that
    // must not reach printf, and with "%.0f", which does differ.
    auto labels_with = [&](const char* format) {
        plain(*m_plot.get());
        m_plot->put_Labels(1);
        m_plot->put_ValueAxisTicksOn(VARIANT_TRUE);
        m_plot->F_SetValueSel(0, 100);
        m_plot->F_SetValueTicks(25);
        Bstr text{std::string_view(format)};
        m_plot->put_ValueFormat(text.get());
        return picture(IDC_PLOT);
    };
    auto reference = labels_with("%.1f");
    ASSERT_TRUE(reference);
    auto same = [&](const Surface& s) {
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 400; ++x)
                if (s.pixel(x, y) != reference->pixel(x, y))
                    return false;
        return true;
    };
    for (const char* bad : {"%s", "%n", "%d", "%f %f", "%*f", "%"})
        EXPECT_TRUE(same(*labels_with(bad))) << bad;
    EXPECT_FALSE(same(*labels_with("%.0f")));
}

TEST_F(PlotHost, PutsThatMarkNothingShowAtTheNextRedraw)
{
    auto first = picture(IDC_PLOT);
    ASSERT_TRUE(first);
    EXPECT_TRUE(pixel_is(*first, 1, 1, background));
    // The window is repainted, but from the cached bitmap.
    m_plot->put_BackgroundColor(0x000000);
    EXPECT_TRUE(pixel_is(*picture(IDC_PLOT), 1, 1, background));
    m_plot->F_Refresh();
    EXPECT_TRUE(pixel_is(*picture(IDC_PLOT), 1, 1, RGB(0, 0, 0)));
    // A resize redraws as well.
    m_plot->put_BackgroundColor(0xFFFFFF);
    MoveWindow(item(IDC_PLOT), 0, 0, 300, 120, TRUE);
    auto resized = picture(IDC_PLOT);
    EXPECT_EQ(resized->width(), 300);
    EXPECT_TRUE(pixel_is(*resized, 1, 1, RGB(0xFF, 0xFF, 0xFF)));
    EXPECT_TRUE(area_is(*resized, RECT{295, 5, 296, 116}, frame));
}

}  // namespace

namespace {

// A plot set up as a gauge sets up its roll plot, with 600 samples of a
// roll over a minute; and the wrapping heading plot over the same minute,
// turning through north and back.
template <class Plot>
void as_a_gauge(Plot& plot, const char* title, const char* unit)
{
    Bstr name{std::string_view(title)}, units{std::string_view(unit)}, time{std::string_view("Timetag")},
        seconds{std::string_view("(s)")};
    plot.F_Init(0, 0);
    plot.put_TimeAxisTicksOn(VARIANT_TRUE);
    plot.put_ValueAxisTicksOn(VARIANT_TRUE);
    plot.put_TimeZero(0);
    plot.put_ValueZero(0);
    plot.put_Border(VARIANT_TRUE);
    plot.put_TitleOn(VARIANT_TRUE);
    plot.put_Title(name.get());
    plot.put_ValueCaption(name.get());
    plot.put_ValueUnit(units.get());
    plot.put_TimeCaption(time.get());
    plot.put_TimeUnit(seconds.get());
    plot.put_BackgroundColor(0xA9A9A9);
    plot.put_TimeAxisColor(0x00A5FF);
    plot.put_ValueAxisColor(0xB48246);
    plot.put_TimeLabelOn(VARIANT_TRUE);
    plot.put_ValueLabelOn(VARIANT_TRUE);
    plot.F_SetTimeSel(0, 60);
    plot.F_SetTimeTicks(10);
}

}  // namespace

TEST_F(PlotHost, TheCurveFollowsAPlotRectangleMovedByAPutThatMarksNothing)
{
    // One pixel a unit; then the border goes (which marks nothing) and a
    // new tick step asks for a redraw: the curve is drawn for the plot
    // rectangle of that redraw, not the one its points were made for.
    plain(*m_plot.get());
    m_plot->F_SetTimeSel(0, 390);
    m_plot->F_SetValueSel(0, 140);
    double times[] = {0, 390};
    double values[] = {35, 35};
    m_plot->F_SetData(2, times, values);
    EXPECT_TRUE(area_is(*picture(IDC_PLOT), RECT{10, 110, 390, 111}, data));
    m_plot->put_Border(VARIANT_FALSE);
    m_plot->F_SetTimeTicks(5);
    auto s = picture(IDC_PLOT);
    // Now 400 x 150 pixels for the same selection: the line at
    // 150 - 35 x 150 / 140 = 112.5.
    EXPECT_TRUE(area_is(*s, RECT{10, 112, 390, 113}, data));
    EXPECT_EQ(count_of(*s, RECT{0, 0, 400, 150}, data), count_of(*s, RECT{0, 112, 400, 113}, data));
    EXPECT_EQ(count_of(*s, RECT{0, 0, 400, 150}, frame), 0);
}

TEST_F(PlotHost, SnapshotsOfAPlainAndAWrappingPlot)
{
    std::vector<double> times(600), roll(600), course(600);
    for (int i = 0; i < 600; ++i) {
        times[i] = i * 0.1;
        roll[i] = 7 * std::sin(times[i] / 3) + 0.5 * std::sin(times[i] * 2.1);
        course[i] = std::fmod(360 + 25 * std::sin(times[i] / 9), 360.0);
    }
    as_a_gauge(*m_plot.get(), "Roll", "(\xB0)");
    m_plot->F_SetValueSel(-10, 10);
    m_plot->F_SetValueTicks(5);
    m_plot->F_SetData(600, times.data(), roll.data());
    as_a_gauge(*m_modulo.get(), "Heading", "(\xB0)");
    m_modulo->F_SetValueSel(0, 360);
    m_modulo->F_SetValueTicks(90);
    m_modulo->F_SetValueThresholdTrace(180);
    m_modulo->F_SetData(600, times.data(), course.data());

    auto plain_picture = picture(IDC_PLOT);
    auto wrapping_picture = picture(IDC_PLOT_MODULO);
    ASSERT_TRUE(plain_picture);
    ASSERT_TRUE(wrapping_picture);
    keep_png(*plain_picture, "gaugebase_roll_plot");
    keep_png(*wrapping_picture, "gaugebase_heading_plot");

    // Title above the plot, value caption reading up at its left, time
    // caption below; the plot rectangle moves in by their margins.
    const RECT above{100, 0, 300, 5 + 13}, beside{0, 40, 5 + 12, 110}, below{100, 150 - 5 - 12, 300, 150 - 5};
    for (const auto* s : {plain_picture.get(), wrapping_picture.get()}) {
        EXPECT_GT(helm::gdi::testing::ink_count(*s, above, RGB(0xA9, 0xA9, 0xA9), 40), 20);
        EXPECT_GT(helm::gdi::testing::ink_count(*s, beside, RGB(0xA9, 0xA9, 0xA9), 40), 20);
        EXPECT_GT(helm::gdi::testing::ink_count(*s, below, RGB(0xA9, 0xA9, 0xA9), 40), 20);
        EXPECT_TRUE(pixel_is(*s, 5 + 12, 5 + 13, frame));
    }
    EXPECT_GT(count_of(*plain_picture, RECT{0, 0, 400, 150}, data), 300);
    EXPECT_EQ(across_middle(*wrapping_picture, data), 0);
}
