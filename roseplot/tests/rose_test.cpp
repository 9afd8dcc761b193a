// The rose in pixels: a 300 x 300 static of a window taken over by the
// rose, painted headless. Each picture is found by the colour of its mark
// (rose_art.h) and its turn read from where that mark landed.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "afxwin.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "rose_art.h"
#include "helm/roseplot/C_Q_RoseIMOCtrl.h"

namespace {

using helm::gdi::testing::count_of;
using helm::gdi::testing::pixels_of;

constexpr int side = 300;
constexpr COLORREF red = RGB(255, 0, 0);

COLORREF colour_of(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Where a mark lies: its angle clockwise from up about the rose's centre,
// and its distance from it.
struct Place {
    double degrees = 0;
    double radius = 0;
    size_t pixels = 0;
};

class Rose : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, side + 20, side + 20,
                                    nullptr, nullptr));
        HWND stat = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, side, side, m_host.m_hWnd, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(stat);
        ASSERT_TRUE(m_rose.SubclassWindow(stat));
    }
    void TearDown() override
    {
        m_rose.DestroyWindow();
        m_host.DestroyWindow();
    }

    // The headings given, then one paint.
    std::shared_ptr<helm::gdi::Surface> paint(const std::vector<float>& headings)
    {
        for (float heading : headings)
            m_rose.P_SetAngle(heading);
        m_rose.Invalidate(FALSE);
        auto picture = helm::user::snapshot_window(m_rose.m_hWnd);
        EXPECT_TRUE(picture);
        return picture;
    }

    static Place place_of(const helm::gdi::Surface& picture, uint32_t rgb)
    {
        const std::vector<POINT> points =
            pixels_of(picture, helm::gdi::testing::whole(picture), colour_of(rgb), 40);
        Place p;
        p.pixels = points.size();
        if (points.empty())
            return p;
        double x = 0, y = 0;
        for (const POINT& point : points) {
            x += point.x - side / 2;
            y += point.y - side / 2;
        }
        x /= double(points.size());
        y /= double(points.size());
        p.degrees = std::fmod(std::atan2(x, -y) * 180 / std::numbers::pi + 360, 360);
        p.radius = std::hypot(x, y);
        return p;
    }

    static double apart(double a, double b)
    {
        const double d = std::fmod(std::fabs(a - b), 360);
        return std::min(d, 360 - d);
    }

    CWnd m_host;
    C_Q_RoseIMOCtrl m_rose;
};

TEST_F(Rose, CardAndRingTurnToTheMeanHeading)
{
    struct Case {
        const char* what;
        std::vector<float> headings;  // queued before one paint
        double north;                 // where the card's north lands
        double ring_zero;             // where the ring's zero lands
    };
    const Case cases[] = {
        {"0", {0}, 0, 0},
        {"90", {90}, 270, 0},
        {"225", {225}, 135, 180},
        {"359", {359}, 1, 36},
        // The card by whole degrees, the ring by the tenths: 3.4 of its turn.
        {"123.4", {123.4f}, 237, 237.6},
        {"7.25", {7.25f}, 353, 99},
        // The mean across north is 358, not the 214 of the plain sum.
        {"a queue crossing north", {350, 354, 358, 2, 6}, 2, 72},
        // Ten headings before a paint: the newest five count, mean 107.
        {"a starved rose", {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, 253, 108},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rose.P_InitRoseIMO();
        auto picture = paint(c.headings);
        ASSERT_TRUE(picture);
        const Place north = place_of(*picture, roseplot_art::card_north);
        ASSERT_GT(north.pixels, 50u) << "no north pointer drawn";
        EXPECT_LT(apart(north.degrees, c.north), 1.5) << north.degrees;
        EXPECT_GT(north.radius, 110);
        EXPECT_LT(north.radius, 145);
        const Place zero = place_of(*picture, roseplot_art::ring_zero);
        ASSERT_GT(zero.pixels, 30u) << "no ring zero drawn";
        EXPECT_LT(apart(zero.degrees, c.ring_zero), 1.5) << zero.degrees;
        EXPECT_GT(zero.radius, roseplot_art::ring_inner_radius);
        EXPECT_LT(zero.radius, roseplot_art::ring_size / 2.0);
        // Outside the card the back buffer stays black.
        EXPECT_TRUE(helm::gdi::testing::pixel_is(*picture, 2, 2, RGB(0, 0, 0)));
        EXPECT_TRUE(helm::gdi::testing::pixel_is(*picture, side - 3, side - 3, RGB(0, 0, 0)));
        if (c.headings.size() == 1 && (c.headings[0] == 0 || c.headings[0] == 123.4f || c.headings[0] == 225))
            helm::gdi::testing::keep_png(*picture, "rose_heading_" + std::to_string(int(c.headings[0])));
    }
}

TEST_F(Rose, LubberLineStaysRedAtTheTop)
{
    // From 50 to 147 pixels above the centre, 3 pixels wide.
    const RECT line{side / 2 - 1, side / 2 - 145, side / 2 + 2, side / 2 - 52};
    for (float heading : {0.0f, 45.0f, 181.5f, 300.0f}) {
        SCOPED_TRACE(heading);
        m_rose.P_InitRoseIMO();
        auto picture = paint({heading});
        ASSERT_TRUE(picture);
        EXPECT_TRUE(helm::gdi::testing::area_is(*picture, line, red));
        // Nothing else is that red.
        const int red_pixels = count_of(*picture, helm::gdi::testing::whole(*picture), red, 30);
        EXPECT_LE(red_pixels, 3 * 98 + 6) << "red outside the lubber line";
        EXPECT_GE(red_pixels, 3 * 94);
    }
}

TEST_F(Rose, TurnIndicatorPointsToTheSideOfTheTurn)
{
    struct Case {
        const char* what;
        std::vector<std::vector<float>> paints;  // headings queued before each paint
        double side;                             // where the arrow points after the last
    };
    const Case cases[] = {
        {"first heading", {{100}}, 90},
        {"right turn", {{100}, {104}}, 90},
        {"left turn", {{100}, {96}}, 270},
        {"steady", {{100}, {100.2f}}, 0},
        // The short way round: 359 to 3 is a turn to the right.
        {"right across north", {{359}, {3}}, 90},
        {"left across north", {{2}, {358}}, 270},
        {"back to steady", {{100}, {104}, {}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_rose.P_InitRoseIMO();
        paint({});  // the last mean back to 0
        std::shared_ptr<helm::gdi::Surface> picture;
        for (const auto& headings : c.paints)
            picture = paint(headings);
        ASSERT_TRUE(picture);
        const Place arrow = place_of(*picture, roseplot_art::turn_arrow);
        ASSERT_GT(arrow.pixels, 100u);
        EXPECT_LT(apart(arrow.degrees, c.side), 10) << arrow.degrees;
        EXPECT_LT(arrow.radius, 48);
    }
    // Forgotten headings show no turn, though the card goes back to 0.
    paint({100});
    m_rose.P_InitRoseIMO();
    auto picture = paint({});
    EXPECT_LT(apart(place_of(*picture, roseplot_art::turn_arrow).degrees, 0), 10);
}

TEST_F(Rose, FollowsItsSizeAndTheOwnersTimer)
{
    m_rose.MoveWindow(0, 0, 200, 240);
    auto picture = paint({0});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 200);
    // The lubber line hangs from the new centre, cut at the top.
    EXPECT_TRUE(helm::gdi::testing::area_is(*picture, RECT{99, 0, 102, 68}, red));
    m_rose.MoveWindow(0, 0, side, side);

    // Each tick of a timer the owner sets turns the rose on by 2.5 degrees.
    m_rose.P_InitRoseIMO();
    picture = paint({100});
    m_rose.SendMessage(WM_TIMER, 1, 0);
    picture = paint({});
    ASSERT_TRUE(picture);
    EXPECT_LT(apart(place_of(*picture, roseplot_art::card_north).degrees, 360 - 101), 1.5);
    // Headings that are no numbers are ignored.
    m_rose.P_InitRoseIMO();
    picture = paint({NAN, 45, INFINITY});
    EXPECT_LT(apart(place_of(*picture, roseplot_art::card_north).degrees, 315), 1.5);
}

TEST(RoseWithoutWindow, HeadingsWaitAndAZeroSizePaintsNothing)
{
    C_Q_RoseIMOCtrl rose;
    rose.P_SetAngle(10);
    rose.P_InitRoseIMO();
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                              nullptr));
    HWND stat = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, host.m_hWnd, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(rose.SubclassWindow(stat));
    rose.P_SetAngle(20);
    helm::user::paint_pending(host.m_hWnd);
    EXPECT_TRUE(rose.m_hWnd);
    host.DestroyWindow();
    EXPECT_FALSE(rose.m_hWnd);
}

}  // namespace
