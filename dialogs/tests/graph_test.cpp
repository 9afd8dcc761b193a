// The graph dialog with the real attitude and heading gauge and its plots
// registered: the gauge set up as the operator sees it, samples fed as the
// main window feeds them (heading, pitch, roll, heave, ten a second), the
// gauge redrawn at most every 500 ms with the last seconds, a value axis
// widening when data leave it, and the millisecond tick wrapping.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "helm/dialogs/C_Q_DlgGraph.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "dialogs_fixture.h"
#include "helm/gaugebase/FtCtrlInterfaces.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"

namespace {

using helm::com::ComPtr;

const std::string gaugebase_plugin = HELM_GAUGEBASE_FILE;
const std::string atthead_plugin = HELM_ATTHEAD_GAUGE_FILE;

// The gauge's plot items by mask bit: heading, roll, pitch, fourth.
constexpr int plot_items[] = {208, 201, 202, 203};

struct Pair {
    double low = -1e300, high = -1e300;
};

class Graph : public dialogs_test::WithMainWindow {
protected:
    Graph() : WithMainWindow({gaugebase_plugin, atthead_plugin}) {}

    void open(unsigned short type = 0)
    {
        m_graph = std::make_unique<C_Q_DlgGraph>(&m_main);
        m_graph->P_SetTypeRepeater(type);
        ASSERT_TRUE(m_graph->Create(IDD_GRAPH, &m_main));
        ASSERT_TRUE(m_graph->gauge().m_hWnd);
        m_graph->MoveWindow(0, 0, 640, 480);
        m_graph->ShowWindow(SW_SHOW);
    }
    void closing() override
    {
        if (m_graph && m_graph->m_hWnd)
            m_graph->DestroyWindow();
        m_graph.reset();
    }

    // Plot i of the gauge (its mask bit).
    ComPtr<IFtCtrl> plot(int i) const
    {
        ComPtr<IUnknown> unknown;
        HWND item = GetDlgItem(m_graph->gauge().m_hWnd, plot_items[i]);
        if (!item || FAILED(AtlAxGetControl(item, unknown.put())))
            return nullptr;
        return unknown.query<IFtCtrl>();
    }
    std::string plot_text(int i, HRESULT (IFtCtrl::*get)(BSTR*)) const
    {
        helm::com::Bstr text;
        ComPtr<IFtCtrl> p = plot(i);
        if (!p || FAILED((p.get()->*get)(text.put())))
            return "(failed)";
        return text.text();
    }
    Pair time_range()
    {
        Pair p;
        m_graph->gauge().F_GetTimeRange(&p.low, &p.high);
        return p;
    }
    Pair time_sel()
    {
        Pair p;
        m_graph->gauge().F_GetTimeSel(&p.low, &p.high);
        return p;
    }
    Pair value_range(unsigned long mask)
    {
        Pair p;
        m_graph->gauge().F_GetValueRange(mask, &p.low, &p.high);
        return p;
    }
    Pair value_sel(unsigned long mask)
    {
        Pair p;
        m_graph->gauge().F_GetValueSel(mask, &p.low, &p.high);
        return p;
    }

    // One record of each kind at `tick`, in the main window's order:
    // heading as curve 4, pitch as 2 and roll as 1, heave as 3.
    void feed(std::uint32_t tick, float heading, float roll, float pitch, float heave)
    {
        const auto t = static_cast<std::int32_t>(tick);
        m_graph->P_UpdateFtView(4, heading, t);
        m_graph->P_UpdateFtView(2, pitch, t);
        m_graph->P_UpdateFtView(1, roll, t);
        m_graph->P_UpdateFtView(3, heave, t);
    }

    // Pixels of plot i's data colour in a picture of the gauge.
    int ink_of_plot(const helm::gdi::Surface& picture, int i) const
    {
        static const COLORREF colours[] = {RGB(0, 0xFF, 0), RGB(0xFF, 0x80, 0), RGB(0xFF, 0xFF, 0xFF),
                                           RGB(0, 0xFF, 0xFF)};
        RECT area{};
        HWND item = GetDlgItem(m_graph->gauge().m_hWnd, plot_items[i]);
        GetWindowRect(item, &area);
        MapWindowPoints(nullptr, m_graph->gauge().m_hWnd, reinterpret_cast<POINT*>(&area), 2);
        return helm::gdi::testing::count_of(picture, area, colours[i]);
    }
    int ink_of_plot(int i) const
    {
        auto picture = helm::user::snapshot_window(m_graph->gauge().m_hWnd);
        return picture ? ink_of_plot(*picture, i) : -1;
    }

    std::unique_ptr<C_Q_DlgGraph> m_graph;
};

TEST_F(Graph, OpensWithTheGaugeSetUpForTheFourCurves)
{
    struct Case {
        unsigned short type;
        const char* fourth;
        const char* unit;
    };
    for (const Case& c : {Case{0, "Heave", "(meters)"}, Case{1, "Speed norm", "(knots)"}}) {
        open(c.type);
        CString title;
        m_graph->GetWindowText(title);
        EXPECT_EQ(std::string(title), "Time graph control");
        const char* labels[] = {"Heading", "Roll", "Pitch", c.fourth};
        const char* units[] = {"(\xB0)", "(\xB0)", "(\xB0)", c.unit};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(plot(i)) << i;
            EXPECT_EQ(plot_text(i, &IFtCtrl::get_Title), labels[i]);
            EXPECT_EQ(plot_text(i, &IFtCtrl::get_ValueCaption), labels[i]);
            EXPECT_EQ(plot_text(i, &IFtCtrl::get_ValueUnit), units[i]);
            EXPECT_EQ(plot_text(i, &IFtCtrl::get_TimeCaption), "Time");
            EXPECT_EQ(plot_text(i, &IFtCtrl::get_TimeUnit), "(s)");
        }
        OLE_COLOR colour = 0;
        plot(0)->get_DataColor(&colour);
        EXPECT_EQ(colour, 65280u);
        EXPECT_DOUBLE_EQ(time_range().low, 0);
        EXPECT_DOUBLE_EQ(time_range().high, 20);
        EXPECT_DOUBLE_EQ(time_sel().low, 0.5);
        EXPECT_DOUBLE_EQ(time_sel().high, 20);
        EXPECT_DOUBLE_EQ(value_range(1).low, 0);
        EXPECT_DOUBLE_EQ(value_range(1).high, 360);
        EXPECT_DOUBLE_EQ(value_range(2).low, -10);
        EXPECT_DOUBLE_EQ(value_range(4).high, 10);
        EXPECT_DOUBLE_EQ(value_range(8).low, -1);
        EXPECT_DOUBLE_EQ(value_sel(8).high, 1);
        closing();
    }
}

TEST_F(Graph, RedrawsAtMostEveryHalfSecondWithTheLastSeconds)
{
    open();
    // Ten records a second for a minute, from an arbitrary tick.
    const std::uint32_t start = 7'654'321;
    std::vector<double> redraws;  // the newest time at each redraw, in s
    double last_end = time_range().high;
    for (int i = 0; i < 600; ++i) {
        const double s = i * 0.1;
        feed(start + 100u * unsigned(i), float(180 + 20 * std::sin(s / 5)), float(5 * std::sin(s)),
             float(3 * std::cos(s)), float(0.5 * std::sin(s / 2)));
        const Pair range = time_range();
        if (range.high != last_end) {
            redraws.push_back(range.high);
            last_end = range.high;
        }
    }
    ASSERT_GE(redraws.size(), 90u);
    for (size_t k = 1; k < redraws.size(); ++k)
        EXPECT_GT(redraws[k] - redraws[k - 1], 0.5 - 1e-9) << "redraw " << k;
    // The range reaches back 20 s from the newest roll sample; the
    // selection keeps its place at the range's end.
    const Pair range = time_range(), sel = time_sel();
    EXPECT_NEAR(range.high, 59.9, 0.61);
    EXPECT_NEAR(range.high - range.low, 20, 1e-9);
    EXPECT_NEAR(sel.high, range.high, 1e-6);
    EXPECT_NEAR(sel.high - sel.low, 19.5, 1e-6);
    // Every curve reached its plot.
    auto picture = helm::user::snapshot_window(m_graph->gauge().m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "graph_four_curves");
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(ink_of_plot(*picture, i), 100) << "plot " << i;
}

TEST_F(Graph, SamplesAfterTheLastRedrawAreDrawnOnceDataAreQuiet)
{
    // Records ten a second that stop: before the first redraw was due,
    // between two redraws, and from a sensor that sends no roll. Once no
    // record has come for the refresh period the gauge shows them all: its
    // range ends at the newest and every curve that had samples is drawn.
    struct Case {
        const char* name;
        int records;
        bool roll;
        double newest_s;
    };
    const Case cases[] = {
        {"quiet before the first redraw", 4, true, 0.3},
        {"quiet after two redraws", 14, true, 1.3},
        {"no roll from the sensor", 4, false, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        helm::user::testing::pump_until_idle();
        // Each plot's title is written in its data colour.
        int titles[4] = {};
        for (int plot_index = 0; plot_index < 4; ++plot_index)
            titles[plot_index] = ink_of_plot(plot_index);
        const std::uint32_t start = 52'000;
        for (int i = 0; i < c.records; ++i) {
            const auto t = static_cast<std::int32_t>(start + 100u * unsigned(i));
            const float s = float(i) * 0.1f;
            m_graph->P_UpdateFtView(4, 180 + 40 * s, t);
            m_graph->P_UpdateFtView(2, 3 * std::cos(4 * s), t);
            if (c.roll)
                m_graph->P_UpdateFtView(1, 5 * std::sin(4 * s), t);
            m_graph->P_UpdateFtView(3, 0.5f * std::sin(2 * s), t);
        }
        EXPECT_TRUE(helm::user::testing::pump_until([&] { return std::abs(time_range().high - c.newest_s) < 1e-9; },
                                                    10000))
            << "the range ends at " << time_range().high;
        helm::user::testing::pump_until_idle();
        for (int plot_index = 0; plot_index < 4; ++plot_index) {
            const bool fed = plot_index != 1 || c.roll;
            if (fed)
                EXPECT_GT(ink_of_plot(plot_index), titles[plot_index] + 30) << "plot " << plot_index;
            else
                EXPECT_EQ(ink_of_plot(plot_index), titles[plot_index]) << "plot " << plot_index;
        }
        if (c.records == 4 && c.roll)
            helm::gdi::testing::keep_png(*helm::user::snapshot_window(m_graph->gauge().m_hWnd), "graph_quiet_data");
        closing();
    }
}

TEST_F(Graph, AValueAxisWidensWhenDataLeaveIt)
{
    open();
    std::uint32_t tick = 1000;
    auto second_of = [&](float roll, float heave) {
        for (int i = 0; i < 10; ++i, tick += 100)
            feed(tick, 90, roll, 1, heave);
    };
    // The first redraw after opening leaves the axes alone; the next one
    // widens the roll axis to 10 below the data.
    second_of(-15, 0.2f);
    EXPECT_DOUBLE_EQ(value_range(2).low, -10);
    second_of(-15, 0.2f);
    EXPECT_DOUBLE_EQ(value_range(2).low, -25);
    EXPECT_DOUBLE_EQ(value_range(2).high, 10);
    // The selection covered the whole range: it still does.
    EXPECT_DOUBLE_EQ(value_sel(2).low, -25);
    EXPECT_DOUBLE_EQ(value_sel(2).high, 10);
    second_of(0, 3.5f);
    EXPECT_DOUBLE_EQ(value_range(8).low, -1);
    EXPECT_DOUBLE_EQ(value_range(8).high, 13.5);
    // Axes never narrow again; the other axes did not move.
    second_of(0, 0);
    EXPECT_DOUBLE_EQ(value_range(2).low, -25);
    EXPECT_DOUBLE_EQ(value_range(8).high, 13.5);
    EXPECT_DOUBLE_EQ(value_range(4).low, -10);
    EXPECT_DOUBLE_EQ(value_range(1).high, 360);
}

TEST_F(Graph, RefusesUnknownCurvesValuesThatAreNoNumbersAndSamplesNotLaterThanTheNewest)
{
    open();
    C_Q_GraphManager& manager = m_graph->manager();
    EXPECT_EQ(manager.F_AddSample(0, 1, 100), -1);
    EXPECT_EQ(manager.F_AddSample(5, 1, 100), -1);
    EXPECT_EQ(manager.F_AddSample(1, std::numeric_limits<float>::infinity(), 100), -1);
    EXPECT_EQ(manager.F_AddSample(1, std::numeric_limits<float>::quiet_NaN(), 100), -1);
    EXPECT_EQ(manager.F_AddSample(1, 1, 100), 0);
    EXPECT_EQ(manager.F_AddSample(1, 1, 200), 0);
    EXPECT_EQ(manager.F_AddSample(1, 1, 200), -1);  // not later
    EXPECT_EQ(manager.F_AddSample(1, 1, 150), -1);  // late, within the ring's span
    EXPECT_EQ(manager.ring(1).GetNbPoint(), 2);
    EXPECT_EQ(manager.F_AddSample(2, 1, 150), 0);  // each ring has its own newest
}

TEST_F(Graph, AFirstSampleAtTickZeroSetsTheOriginAndOneSampleGivesARange)
{
    open();
    C_Q_GraphManager& manager = m_graph->manager();
    ASSERT_EQ(manager.F_AddSample(1, 2, 0), 0);
    // One sample, at the origin: the gauge still gets a range with a width.
    manager.F_Refresh();
    EXPECT_GT(time_range().high - time_range().low, 0);
    for (int tick = 100; tick <= 1200; tick += 100)
        EXPECT_EQ(manager.F_AddSample(1, 2, tick), 0) << tick;
    EXPECT_DOUBLE_EQ(manager.ring(1).GetLastTime(), 1200);
    EXPECT_NEAR(time_range().high, 1.2, 1e-9);  // redrawn at 600 and 1200 ms
}

TEST_F(Graph, TheTickWrapsWithoutFreezingTheGraph)
{
    open();
    // A tick 10 s before it wraps: the unsigned difference runs on.
    std::uint32_t tick = 0xFFFFFFFFu - 10'000;
    for (int i = 0; i < 200; ++i, tick += 100)
        feed(tick, 10, 1, 2, 0.1f);
    EXPECT_NEAR(time_range().high, 19.9, 0.51);
    EXPECT_EQ(m_graph->manager().ring(1).GetNbPoint(), 200);

    // 49.7 days after the first sample the difference itself wraps: the
    // samples fall back by far more than the ring's span, and the graph
    // starts again from the first of them instead of refusing them all.
    const std::uint32_t origin = 0xFFFFFFFFu - 10'000;
    tick = origin + 0xFFFFFFFFu - 230'000;  // 230 s before the difference wraps
    C_Q_GraphManager& manager = m_graph->manager();
    manager.F_Reset();
    manager.F_AddSample(1, 1, static_cast<std::int32_t>(origin));
    for (int i = 0; i < 3000; ++i, tick += 100)
        EXPECT_EQ(manager.F_AddSample(1, 1, static_cast<std::int32_t>(tick)), 0) << i;
    // 300 s of samples: the last 70 s after the wrap, from a new origin.
    EXPECT_NEAR(manager.ring(1).GetLastTime(), 69'900, 100);
    EXPECT_NEAR(time_range().high, 69.6, 0.35);
    EXPECT_EQ(manager.F_AddSample(1, 1, static_cast<std::int32_t>(tick)), 0);
}

TEST_F(Graph, ATimeSelectionNarrowerThanFiftyMillisecondsIsWidened)
{
    open();
    m_graph->gauge().F_SetTimeSel(10, 10.01);
    m_graph->manager().F_Refresh();
    EXPECT_NEAR(time_sel().low, 9.96, 1e-9);
    EXPECT_NEAR(time_sel().high, 10.01, 1e-9);
}

TEST_F(Graph, ClosingHidesItAndKeepsItsPlacement)
{
    open();
    m_graph->MoveWindow(40, 30, 500, 360);
    m_graph->ShowWindow(SW_SHOW);
    m_graph->SendMessage(WM_CLOSE);
    EXPECT_TRUE(m_graph->m_hWnd);
    EXPECT_FALSE(m_graph->IsWindowVisible());
    const std::string placement(m_app.GetProfileString("Window State", "GraphPosition"));
    EXPECT_FALSE(placement.empty());
    // Samples are ignored while the window is gone.
    m_graph->DestroyWindow();
    m_graph->P_UpdateFtView(1, 1, 100);
}

}  // namespace
