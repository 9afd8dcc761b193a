// The notification area: Shell_NotifyIcon's return codes with and without
// a screen that has one, what the screen is shown, and the mouse on an icon
// posted to its owner as the icon's callback message.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "helm/gdi/surface.h"
#include "helm/kernel/error.h"
#include "helm/user/screen.h"
#include "helm/user/shellapi.h"
#include "helm/user/testing/driver.h"
#include "helm/user/testing/tray_screen.h"
#include "helm/user/winuser.h"

namespace drive = helm::user::testing;
namespace input = helm::user::input;

namespace {

constexpr UINT kCallback = WM_APP + 7;

using helm::user::testing::TrayScreen;

// A 4 x 4 icon: its left half red, its right half blue; the top right
// pixel is masked out.
HICON test_icon()
{
    uint32_t colour[16];
    uint8_t mask[4 * 2] = {};  // rows of 16 bits
    for (int i = 0; i < 16; ++i)
        colour[i] = (i % 4) < 2 ? 0xFFFF0000u : 0xFF0000FFu;  // opaque: the mask tells
    mask[0] = 0x10;  // (3, 0)
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = CreateBitmap(4, 4, 1, 32, colour);
    info.hbmMask = CreateBitmap(4, 4, 1, 1, mask);
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

class NotifyIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "NotifyIconTestOwner";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_owner = CreateWindowEx(0, "NotifyIconTestOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(m_owner);
        m_data.cbSize = sizeof m_data;
        m_data.hWnd = m_owner;
        m_data.uID = 3;
        m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        m_data.uCallbackMessage = kCallback;
        m_data.hIcon = test_icon();
        std::strcpy(m_data.szTip, "Portserver");
    }
    void TearDown() override
    {
        if (IsWindow(m_owner))
            DestroyWindow(m_owner);
        DestroyIcon(m_data.hIcon);
        drive::pump_until_idle();
        helm::user::set_screen(nullptr);
    }
    // The callback messages the owner got (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> callbacks()
    {
        std::vector<std::pair<WPARAM, LPARAM>> got;
        MSG msg;
        while (PeekMessage(&msg, m_owner, kCallback, kCallback, PM_REMOVE))
            got.push_back({msg.wParam, msg.lParam});
        return got;
    }

    HWND m_owner = nullptr;
    NOTIFYICONDATA m_data{};
};

TEST_F(NotifyIconTest, WithoutANotificationAreaEveryCallFailsAndNothingChanges)
{
    // Headless: no tray.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &m_data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &m_data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &m_data));
    EXPECT_FALSE(input::tray_icon_button(m_owner, 3, POINT{5, 5}, input::Button::left, true));
    EXPECT_TRUE(callbacks().empty());
    EXPECT_TRUE(IsWindow(m_owner));
}

TEST_F(NotifyIconTest, AddModifyDeleteAsTheScreenShowsThem)
{
    auto tray = std::make_shared<TrayScreen>();
    helm::user::set_screen(tray);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    ASSERT_EQ(tray->shown.size(), 1u);
    const helm::user::TrayIcon added = tray->shown[0];
    EXPECT_EQ(added.owner, m_owner);
    EXPECT_EQ(added.id, 3u);
    EXPECT_EQ(added.tip, "Portserver");
    // The picture is a copy, opaque where the mask lets the colour through.
    DestroyIcon(m_data.hIcon);
    m_data.hIcon = nullptr;
    ASSERT_TRUE(added.picture);
    EXPECT_EQ(added.picture->width(), 4);
    EXPECT_EQ(added.picture->pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(added.picture->pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(added.picture->pixel(3, 0) >> 24, 0u);

    // Twice the same icon, and the errors of Windows.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &m_data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    NOTIFYICONDATA other = m_data;
    other.uID = 4;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &other));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &other));
    other.cbSize = 8;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &other));
    other = m_data;
    other.hWnd = reinterpret_cast<HWND>(0x7FFF0000);
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &other));
    EXPECT_FALSE(Shell_NotifyIcon(7, &m_data));
    EXPECT_EQ(tray->shown.size(), 1u);

    // A change names the members it changes: the picture stays.
    NOTIFYICONDATA tip = m_data;
    tip.uFlags = NIF_TIP;
    std::strcpy(tip.szTip, "Portserver: 2 ports");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tip));
    ASSERT_EQ(tray->shown.size(), 2u);
    EXPECT_EQ(tray->shown[1].tip, "Portserver: 2 ports");
    EXPECT_EQ(tray->shown[1].picture, added.picture);

    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &m_data));
    EXPECT_EQ(tray->removed, (std::vector<std::pair<HWND, UINT>>{{m_owner, 3}}));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &m_data));
}

// The first form of the structure holds 64 characters of tip; a tip that
// fills its room without an end is cut there.
TEST_F(NotifyIconTest, TheTipIsBoundedByItsRoom)
{
    auto tray = std::make_shared<TrayScreen>();
    helm::user::set_screen(tray);
    std::memset(m_data.szTip, 'x', sizeof m_data.szTip);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    EXPECT_EQ(tray->shown.back().tip, std::string(127, 'x'));
    m_data.uID = 9;
    m_data.cbSize = NOTIFYICONDATA_V1_SIZE;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    EXPECT_EQ(tray->shown.back().tip, std::string(63, 'x'));
}

TEST_F(NotifyIconTest, TheMouseOnTheIconIsPostedToItsOwner)
{
    auto tray = std::make_shared<TrayScreen>();
    helm::user::set_screen(tray);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    const POINT at{1900, 1070};
    const DWORD t = 100000;
    ASSERT_TRUE(input::tray_icon_move(m_owner, 3, at));
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::left, true, t));
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::left, false, t + 10));
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::left, true, t + 100));
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::left, false, t + 110));
    // Too late for a double click.
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::right, true, t + 2000));
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::right, false, t + 2010));
    ASSERT_TRUE(input::tray_icon_button(m_owner, 3, at, input::Button::right, true, t + 4000));
    const std::vector<std::pair<WPARAM, LPARAM>> expected = {
        {3, WM_MOUSEMOVE},   {3, WM_LBUTTONDOWN}, {3, WM_LBUTTONUP},   {3, WM_LBUTTONDBLCLK},
        {3, WM_LBUTTONUP},   {3, WM_RBUTTONDOWN}, {3, WM_RBUTTONUP},   {3, WM_RBUTTONDOWN},
    };
    EXPECT_EQ(callbacks(), expected);
    // Where the mouse was, for the menu the owner opens there.
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, at.x);
    EXPECT_EQ(cursor.y, at.y);

    // An icon without a callback message tells nothing; another's id neither.
    NOTIFYICONDATA silent = m_data;
    silent.uID = 5;
    silent.uFlags = NIF_TIP;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &silent));
    EXPECT_FALSE(input::tray_icon_button(m_owner, 5, at, input::Button::left, true));
    EXPECT_FALSE(input::tray_icon_button(m_owner, 6, at, input::Button::left, true));
    EXPECT_TRUE(callbacks().empty());
}

// A window that goes takes its icons from the notification area, rather
// than leaving them there for the operator to find dead.
TEST_F(NotifyIconTest, TheOwnersIconsGoWithIt)
{
    auto tray = std::make_shared<TrayScreen>();
    helm::user::set_screen(tray);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    m_data.uID = 4;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    DestroyWindow(m_owner);
    EXPECT_EQ(tray->removed.size(), 2u);
    EXPECT_FALSE(input::tray_icon_button(m_owner, 3, POINT{1, 1}, input::Button::left, true));
}

}  // namespace
