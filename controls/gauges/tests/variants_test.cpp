// What KerroGauge and HeadingGauge add to the common design: Kerro's five
// divisions about a centre with their table of sizes, the title suffix and
// the "Vertical Scale" menu; HeadingGauge's heading window that follows the
// newest heading through north, and its span picker.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "afxwin.h"
#include "gauge_fixture.h"
#include "helm/user/testing/driver.h"
#include "helm/toolkit/CSliderCtrlRange.h"

namespace {

using namespace gauges_test;
using helm::com::Bstr;
using helm::gdi::testing::count_of;
using helm::gdi::testing::ink_count;
namespace driver = helm::user::testing;

using Pair = std::pair<double, double>;

// The thumbs of a slider, in ticks, from its object.
Pair ticks_of(HWND slider)
{
    auto* range = dynamic_cast<CSliderCtrlRange*>(CWnd::FromHandlePermanent(slider));
    if (!range)
        return {-1, -1};
    return {range->F_GetSelMin(), range->F_GetSelMax()};
}

// On 20000 .. 80000 over 2048 ticks.
int field_tick(double value) { return int((value - 20000) * (2048 / 60000.0)); }

TEST(KerroGauge, EachPlotShowsFiveDivisionsAboutItsCentre)
{
    GaugeHost host(kerro);
    auto gauge = host.gauge<IFtKerroCtrl>();
    ASSERT_TRUE(gauge);
    // As opened: 20 nT a division about the middle of each range.
    EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_sel), Pair(49950, 50050));
    EXPECT_EQ(plot_pair(host.plot(2).get(), dispid_ft_get_value_sel), Pair(-50, 50));
    EXPECT_EQ(ticks_of(host.value_slider(0)), Pair(field_tick(45000), field_tick(55000)));
    EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_value_format), "%.0f");
    EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_title), "Kerro 1");  // no suffix before a choice

    struct Case {
        SHORT index;
        const char* title;
        const char* format;
        Pair window;
    };
    const Case cases[] = {
        {0, "Kerro 1 (0.5nT / div)", "%.1f", {49998.75, 50001.25}},
        {5, "Kerro 1 (20nT / div)", "%.0f", {49950, 50050}},  // replaced, not added
        {10, "Kerro 1 (1000nT / div)", "%.0f", {47500, 52500}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(gauge->F_SetResolution(0, c.index), S_OK);
        EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_title), c.title);
        EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_value_format), c.format);
        EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_sel), c.window) << c.index;
    }

    // A centre for plot 1 through F_SetCentralValue(graph 4): stored and
    // applied; every title gets its suffix.
    ASSERT_EQ(gauge->F_SetCentralValue(49000, 4), S_OK);
    EXPECT_EQ(plot_pair(host.plot(1).get(), dispid_ft_get_value_sel), Pair(48950, 49050));
    EXPECT_EQ(ticks_of(host.value_slider(1)), Pair(field_tick(44000), field_tick(54000)));
    EXPECT_EQ(plot_text(host.plot(2).get(), dispid_ft_title), "Diff\xE9rence (20nT / div)");
    // Graph 0..2 only stores it: the window moves at the next choice.
    ASSERT_EQ(gauge->F_SetCentralValue(51000, 0), S_OK);
    EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_sel), Pair(47500, 52500));
    gauge->F_SetResolution(0, 5);
    EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_sel), Pair(50950, 51050));
    // A centre of exactly 0 is none: the middle of the plot's range.
    gauge->F_SetCentralValue(0, 0);
    gauge->F_SetResolution(0, 5);
    EXPECT_EQ(plot_pair(host.plot(0).get(), dispid_ft_get_value_sel), Pair(49950, 50050));
    // A graph outside 0..5 stores nothing and still refreshes the titles.
    EXPECT_EQ(gauge->F_SetCentralValue(1, 9), S_OK);

    // Plot and table indices outside the model are refused.
    EXPECT_EQ(gauge->F_CenterOnValue(3, 1), E_INVALIDARG);
    EXPECT_EQ(gauge->F_CenterOnValue(-1, 1), E_INVALIDARG);
    EXPECT_EQ(gauge->F_SetResolution(3, 0), E_INVALIDARG);
    EXPECT_EQ(gauge->F_SetResolution(0, 11), E_INVALIDARG);
    EXPECT_EQ(gauge->F_SetResolution(0, -1), E_INVALIDARG);

    // A title that starts with "(" loses it all to the suffix.
    Bstr bracketed{std::string_view("(old) Kerro")};
    gauge->put_SubTitle(1, bracketed.get());
    gauge->F_SetResolution(0, 5);
    EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_title), " (20nT / div)");

    // F_SetValueSel takes the window as given, with the plot's division
    // size for format and ticks.
    gauge->F_SetValueSel(4, -10, 30);
    EXPECT_EQ(plot_pair(host.plot(2).get(), dispid_ft_get_value_sel), Pair(-10, 30));
}

TEST(KerroGauge, InitKeepsEachPlotsDivisionTicks)
{
    GaugeHost host(kerro);
    auto gauge = host.gauge<IFtKerroCtrl>();
    ASSERT_TRUE(gauge);
    // The host's F_Init after opening: the window of five 20 nT divisions
    // still shows its four inner ticks, dashed in the value axis colour.
    ASSERT_EQ(gauge->F_Init(0, 0), S_OK);
    auto picture = host.picture();
    ASSERT_TRUE(picture);
    const RECT plot = host.in_gauge(host.plot_window(0));
    const RECT left_margin{plot.left, plot.top, plot.left + 60, plot.bottom};
    EXPECT_GT(count_of(*picture, RECT{plot.left + 60, plot.top, plot.right, plot.bottom}, RGB(0x46, 0x82, 0xB4)), 200);
    // ... and its labels, left of the plot area.
    EXPECT_GT(ink_count(*picture, left_margin, RGB(0xA9, 0xA9, 0xA9), 8), 40);
}

TEST(KerroGauge, DraggingAValueSliderMovesTheWindowAndTheMenuPicksTheScale)
{
    GaugeHost host(kerro);
    auto gauge = host.gauge<IFtKerroCtrl>();
    ASSERT_TRUE(gauge);
    driver::pump_until_idle();

    // The slider may only be moved (its ends are fixed): 20 pixels up.
    HWND slider = host.value_slider(0);
    RECT r{};
    GetWindowRect(slider, &r);
    const POINT from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    driver::drag(from, POINT{from.x, from.y - 20}, 4);
    const auto [low, high] = plot_pair(host.plot(0).get(), dispid_ft_get_value_sel);
    EXPECT_GT(low, 49950);
    EXPECT_DOUBLE_EQ(high - low, 100);
    // The slider then shows centre +- 5000 about the new centre.
    const double centre = (low + high) / 2;
    EXPECT_EQ(ticks_of(slider), Pair(field_tick(centre - 5000), field_tick(centre + 5000)));

    // A right-click on the second plot shows "Vertical Scale"; keys pick
    // "10 nT" (past the title, "Recenter" and four sizes).
    int shown = 0;
    helm::user::set_common_dialog_shown([&](HWND) {
        ++shown;
        for (int i = 0; i < 7; ++i) {
            helm::user::input::key(VK_DOWN, true);
            helm::user::input::key(VK_DOWN, false);
        }
        helm::user::input::key(VK_RETURN, true);
        helm::user::input::key(VK_RETURN, false);
    });
    GetWindowRect(host.plot_window(1), &r);
    const POINT on_plot{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    driver::drag(on_plot, on_plot, 1, helm::user::input::Button::right);
    helm::user::set_common_dialog_shown(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(plot_text(host.plot(1).get(), dispid_ft_title), "Kerro 2 (10nT / div)");
    EXPECT_EQ(plot_pair(host.plot(1).get(), dispid_ft_get_value_sel), Pair(49975, 50025));
    EXPECT_EQ(plot_text(host.plot(0).get(), dispid_ft_title), "Kerro 1");

    // A right-click beside the plots shows nothing.
    GetWindowRect(host.time_slider(), &r);
    const POINT beside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    helm::user::set_common_dialog_shown([&](HWND) { ++shown; });
    driver::drag(beside, beside, 1, helm::user::input::Button::right);
    helm::user::set_common_dialog_shown(nullptr);
    EXPECT_EQ(shown, 1);
}

// HeadingGauge set up as a host does: the heading slider over 0 .. 360 and
// a window.
class Heading : public ::testing::Test {
protected:
    void SetUp() override
    {
        gauge = host.gauge<IFtHeadingCtrl>();
        ASSERT_TRUE(gauge);
        gauge->F_Init(0, 0);
        gauge->F_SetValueRange(1, 0, 360);
    }
    Pair window() const { return plot_pair(host.plot(0).get(), dispid_ft_get_value_sel); }
    // One more sample at `t`, as hosts feed a rolling buffer.
    void feed(double t, double value)
    {
        times.push_back(t);
        headings.push_back(value);
        gauge->F_SetData(ULONG(times.size()), times.data(), headings.data(), nullptr);
    }

    GaugeHost host{heading};
    helm::com::ComPtr<IFtHeadingCtrl> gauge;
    std::vector<double> times, headings;
};

TEST_F(Heading, TheWindowFollowsTheNewestHeadingThroughNorthWithoutAJump)
{
    // 350 .. 10: 20 wide, inner band 352 .. 8.
    gauge->F_SetValueSel(1, 350, 10);
    feed(0, 355);
    EXPECT_EQ(window(), Pair(350, 10));  // inside the band
    feed(1, 9);  // rising past north, beyond the band's end
    EXPECT_EQ(window(), Pair(351, 11));

    // A heading that turns steadily through north and on: the window moves
    // with it by small steps, always 20 wide, never by a turn.
    gauge->F_SetValueSel(1, 330, 350);
    double t = 2;
    Pair before = window();
    for (double h = 345; h < 380; h += 1.5) {
        feed(t++, std::fmod(h, 360.0));
        const Pair now = window();
        auto step = [](double from, double to) { return std::fabs(std::remainder(to - from, 360.0)); };
        EXPECT_LT(step(before.first, now.first), 5) << h;
        const double width = now.second <= now.first ? now.second + 360 - now.first : now.second - now.first;
        EXPECT_NEAR(width, 20, 1e-9) << h;
        before = now;
    }
    // The newest heading sits on the band's edge it moved toward.
    EXPECT_NEAR(window().second, std::fmod(345 + 1.5 * 23, 360.0) + 2, 1e-9);

    // Falling back through north: the window follows down.
    gauge->F_SetValueSel(1, 0, 20);
    feed(t++, 1);
    feed(t++, 358);
    EXPECT_EQ(window(), Pair(356, 16));
}

TEST_F(Heading, TheDirectionIsJudgedFromTheLastStampOrTheFirstSample)
{
    gauge->F_SetValueSel(1, 100, 120);
    // The previous stamp (t = 5) lies in the new vector at index 1: 130 is
    // judged against 125 there, rising.
    double t1[] = {5};
    double h1[] = {110};
    gauge->F_SetData(1, t1, h1, nullptr);
    double t2[] = {4, 5, 6};
    double h2[] = {200, 125, 130};
    gauge->F_SetData(3, t2, h2, nullptr);
    EXPECT_EQ(window(), Pair(112, 132));
    // A vector without the stamp (6) is judged against its first sample:
    // 90 after 95 is falling.
    double t3[] = {10, 11};
    double h3[] = {95, 90};
    gauge->F_SetData(2, t3, h3, nullptr);
    EXPECT_EQ(window(), Pair(88, 108));
    // No samples: no follow and no new stamp (11 stays the stamp).
    gauge->F_SetData(0, t3, h3, nullptr);
    EXPECT_EQ(window(), Pair(88, 108));
    double t4[] = {11, 12};
    double h4[] = {200, 80};  // against 200 at the stamp: falling
    gauge->F_SetData(2, t4, h4, nullptr);
    EXPECT_EQ(window(), Pair(78, 98));
}

TEST_F(Heading, TheHeadingSliderShowsTheWindowsWidthAboutOneEighty)
{
    struct Case {
        double lo, hi;
        Pair slider;
    };
    const Case cases[] = {
        {90, 270, {90, 270}},
        {300, 60, {120, 240}},
        {350, 10, {170, 190}},
    };
    for (const Case& c : cases) {
        gauge->F_SetValueSel(1, c.lo, c.hi);
        auto tick = [](double v) { return int(v * (2048 / 360.0)); };
        EXPECT_EQ(ticks_of(host.value_slider(0)), Pair(tick(c.slider.first), tick(c.slider.second))) << c.lo;
    }
    // The threshold reaches the wrapping plot.
    EXPECT_EQ(gauge->F_SetValueThresholdTrace(90), S_OK);
}

}  // namespace
