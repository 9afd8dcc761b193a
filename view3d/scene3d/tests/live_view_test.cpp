// The view on a live X screen (a private Xvfb): its frames show in a real
// window as they are headless, the operator turns it with the mouse, and
// its snapshot pastes into another program.
#include <gtest/gtest.h>

#include "helm/display/display.h"
#include "helm/display/testing/x_client.h"
#include "helm/display/testing/live_suite.h"
#include "helm/gdi/images.h"
#include "view_fixture.h"

namespace {

using helm::display::testing::LiveSuite;
using helm::display::testing::pump_until;
using helm::display::testing::xdotool;
using helm::gdi::testing::keep_png;

class LiveViewTest : public scene_test::ViewTest {
protected:
    // One Xvfb serves the whole suite, started before the first test and stopped after the last.
    static void SetUpTestSuite() { s_live.start(); }
    static void TearDownTestSuite() { s_live.stop(); }
    void SetUp() override
    {
        // When the screen cannot be opened, the test is skipped with the reason rather than
        // failed.
        if (!s_live.open())
            GTEST_SKIP() << s_live.why();
        m_client = std::make_unique<helm::display::testing::XClient>(s_live.display_name());
    }
    void TearDown() override
    {
        // The view goes first, while the screen is still open, then the X client, and then the
        // screen is closed.
        ViewTest::TearDown();
        m_client.reset();
        s_live.close();
    }
    // The view's pixels on the X screen next to the layer's own.
    int differing_pixels()
    {
        // Paints the frame first so the screen and the layer show the same frame; -1 means no
        // screenshot could be taken.
        frame();
        auto shot = s_live.screenshot_of_screen();
        if (!shot)
            return -1;
        keep_png(*shot, "scene3d_live_screen");
        return LiveSuite::differing_pixels(*shot, m_view->m_hWnd);
    }

    static LiveSuite s_live;
    std::unique_ptr<helm::display::testing::XClient> m_client;
};

LiveSuite LiveViewTest::s_live;

TEST_F(LiveViewTest, TheScreenShowsTheHeadlessFrameAndTheMouseTurnsIt)
{
    make_view(320, 240, 0);
    ASSERT_NE(s_live.screen()->x_window_of(m_top), 0u);
    EXPECT_EQ(differing_pixels(), 0) << "pixels of the view on the screen that differ from its frame";

    tag_S_Attitude before{};
    m_view->AttitudeGet(&before);
    RECT r{};
    GetWindowRect(m_view->m_hWnd, &r);
    // A point 100 pixels into the view, in screen coordinates.
    const std::string x = std::to_string(r.left + 100), y = std::to_string(r.top + 100);
    // Press, move 50 pixels to the right and release, each move synced so the X server has taken
    // it before the next step.
    ASSERT_EQ(xdotool(s_live.display_name(), {"mousemove", "--sync", x, y, "mousedown", "1", "mousemove", "--sync",
                                              std::to_string(r.left + 150), y, "mouseup", "1"}),
              0);
    ASSERT_TRUE(pump_until([&] {
        tag_S_Attitude now{};
        m_view->AttitudeGet(&now);
        // The attitude is polled, since the drag's events reach the view through the message
        // queue.
        return now.modelRotY == before.modelRotY + 10;
    })) << "a drag of 50 pixels turns the model by 10 degrees";
    EXPECT_EQ(differing_pixels(), 0) << "and the turned frame shows";
}

TEST_F(LiveViewTest, TheSnapshotPastesIntoAnotherProgram)
{
    make_view(320, 240, 0);
    auto layer = frame();
    ASSERT_TRUE(m_view->SnapScene());
    // Synced so the clipboard's owner is known to the X server before the other client asks.
    ASSERT_TRUE(s_live.screen()->sync());
    // Read as PNG by a separate X client, as another program would read it.
    const auto png = m_client->read_clipboard("image/png");
    ASSERT_TRUE(png);
    auto pasted = helm::gdi::decode_image(png->data(), png->size());
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->width(), 320);
    ASSERT_EQ(pasted->height(), 240);
    keep_png(*pasted, "scene3d_pasted");
    int differing = 0;
    for (int py = 0; py < 240; ++py)
        for (int px = 0; px < 320; ++px)
            differing += pasted->colour(px, py) != layer->colour(px, py);
    EXPECT_EQ(differing, 0);
}

}  // namespace
