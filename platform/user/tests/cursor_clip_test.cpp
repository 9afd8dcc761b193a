// ClipCursor: while the mouse is kept in a rectangle, input handed in
// outside it arrives at the nearest point inside, at the window there.

#include <gtest/gtest.h>

#include "helm/user/testing/driver.h"

namespace drive = helm::user::testing;
using drive::MessageLog;

namespace {

class CursorClipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "CursorClipTestWindow";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // Two windows side by side; the mouse is kept in the left one.
        m_left = CreateWindowEx(0, "CursorClipTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                                nullptr, nullptr, nullptr);
        m_right = CreateWindowEx(0, "CursorClipTestWindow", "", WS_POPUP | WS_VISIBLE, 100, 0, 100, 80, nullptr,
                                 nullptr, nullptr, nullptr);
        drive::pump_until_idle();
    }
    void TearDown() override
    {
        ClipCursor(nullptr);
        DestroyWindow(m_left);
        DestroyWindow(m_right);
        drive::pump_until_idle();
    }
    HWND m_left = nullptr, m_right = nullptr;
};

TEST_F(CursorClipTest, MouseInputOutsideTheRectangleArrivesAtItsNearestPointInside)
{
    const RECT keep{10, 10, 60, 50};
    ASSERT_TRUE(ClipCursor(&keep));
    RECT answered{};
    ASSERT_TRUE(GetClipCursor(&answered));
    EXPECT_TRUE(EqualRect(&answered, &keep));

    MessageLog left(m_left), right(m_right);
    const struct {
        POINT handed_in;
        POINT arrives;  // in the left window's client area
    } cases[] = {
        {{30, 20}, {30, 20}},   // inside: as it is
        {{150, 40}, {59, 40}},  // over the other window: at the right edge, the last column inside
        {{0, 0}, {10, 10}},     // above and left: the top-left corner
        {{40, 300}, {40, 49}},  // below: the last row inside
    };
    for (const auto& c : cases) {
        drive::click_at(c.handed_in);
        ASSERT_FALSE(left.messages().empty()) << c.handed_in.x << "," << c.handed_in.y;
        const drive::LoggedMessage& last = left.messages().back();
        EXPECT_EQ(last.message, UINT(WM_LBUTTONUP));
        EXPECT_EQ(static_cast<short>(LOWORD(last.lParam)), c.arrives.x) << c.handed_in.x << "," << c.handed_in.y;
        EXPECT_EQ(static_cast<short>(HIWORD(last.lParam)), c.arrives.y) << c.handed_in.x << "," << c.handed_in.y;
    }
    EXPECT_TRUE(right.only({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty()) << "the mouse never reached the other window";

    // Freed (a null or an empty rectangle), the mouse goes anywhere again.
    const RECT empty{5, 5, 5, 5};
    ASSERT_TRUE(ClipCursor(&empty));
    ASSERT_TRUE(GetClipCursor(&answered));
    EXPECT_LT(answered.left, 0) << "the whole screen";
    drive::click_at(POINT{150, 40});
    EXPECT_EQ(right.only({WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    ClipCursor(&keep);
    ASSERT_TRUE(ClipCursor(nullptr));
    drive::click_at(POINT{160, 30});
    EXPECT_EQ(right.only({WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 4u);
    EXPECT_FALSE(GetClipCursor(nullptr));
}

}  // namespace
