// The compass-rose dialog docked in its parent on a live X screen (a
// private Xvfb), the compass turning as a simulated heading changes.
#include <gtest/gtest.h>

#include <cmath>

#include "compass_fixture.h"
#include "helm/display/display.h"
#include "helm/display/testing/live_suite.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"

namespace {

using helm::display::testing::LiveSuite;
using helm::display::testing::pump_until;

class LiveCompassTest : public compass_test::CompassTest {
protected:
    static void SetUpTestSuite() { s_live.start(); }
    static void TearDownTestSuite() { s_live.stop(); }
    void SetUp() override
    {
        if (!s_live.open())
            GTEST_SKIP() << s_live.why();
        CompassTest::SetUp();
    }
    void TearDown() override
    {
        CompassTest::TearDown();
        s_live.close();
    }

    static LiveSuite s_live;
};

LiveSuite LiveCompassTest::s_live;

// A simulated sensor: every 40 ms the heading turns by 7.5 degrees and the
// vessel rolls and pitches a little, handed to the dialog as the main
// window hands them, until the vessel is on its new course. It holds that
// course however many ticks a slow loop (painting under the sanitizers)
// takes before the test looks: the heading the pictures show is known.
C_Q_DlgCompassRose* g_rose = nullptr;
float g_heading = 0;
constexpr float new_course = 135;

void CALLBACK sensor_tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_heading >= new_course)
        return;
    g_heading += 7.5f;
    g_rose->P_SetHeading(g_heading);
    g_rose->P_SetRoll(6 * std::sin(g_heading / 20));
    g_rose->P_SetPitch(3 * std::cos(g_heading / 30));
}

TEST_F(LiveCompassTest, TheCompassTurnsOnTheScreenAsTheHeadingChanges)
{
    ASSERT_NE(s_live.screen()->x_window_of(m_main.m_hWnd), 0u);
    g_rose = m_rose.get();
    g_heading = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 40, sensor_tick);
    const bool turned = pump_until([] { return g_heading >= new_course; });
    KillTimer(nullptr, timer);
    ASSERT_TRUE(turned);
    ASSERT_EQ(g_heading, new_course);
    helm::user::paint_pending(m_main.m_hWnd);
    auto shot = s_live.screenshot_of_screen();
    ASSERT_NE(shot, nullptr);
    helm::gdi::testing::keep_png(*shot, "compass3d_live_screen");
    EXPECT_EQ(LiveSuite::differing_pixels(*shot, m_main.m_hWnd), 0)
        << "pixels of the dialog on the screen that differ from its own";
    // At 135 degrees the card's north has turned away from the lubber mark.
    const compass_test::Blob north = compass_test::blob(*picture(), compass_test::is_north_red);
    EXPECT_LT(north.y, picture()->height() / 2.0) << "north on the far side";
    g_rose = nullptr;
}

}  // namespace
