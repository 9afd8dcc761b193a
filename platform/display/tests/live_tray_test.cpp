// The notification area on the live display: the freedesktop system tray.
// A tray of the test's own (TrayHost) owns the selection; an icon of
// Shell_NotifyIcon docks there with its picture and tip, the operator's
// clicks on it (xdotool) reach its owner as the callback message, a change
// and a delete reach the tray, and a tray that comes later docks the icons
// again. Without a tray the icon is refused.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "helm/display/testing/tray_host.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/gdi/surface.h"
#include "helm/kernel/objects.h"
#include "helm/user/shellapi.h"
#include "helm/user/testing/driver.h"
#include "live_fixture.h"

namespace {

using helm::display::testing::TrayHost;
using helm::display::testing::pump_until;
using helm::user::testing::MessageLog;

constexpr UINT kCallback = WM_APP + 11;
constexpr int kSide = 16;
// Windows' default double-click time, which the layer keeps.
constexpr uint64_t kDoubleClickMs = 500;

// A 16 x 16 icon in four colours, its top left pixel masked out.
uint32_t icon_colour(int x, int y)
{
    static const uint32_t quarters[4] = {0xFFE02020u, 0xFF20C020u, 0xFF2040E0u, 0xFFF0D000u};
    return quarters[(y >= kSide / 2) * 2 + (x >= kSide / 2)];
}

HICON test_icon()
{
    std::vector<uint32_t> colour(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            colour[static_cast<size_t>(y * kSide + x)] = icon_colour(x, y);
    uint8_t mask[kSide * 2] = {};
    mask[0] = 0x80;  // (0, 0)
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = CreateBitmap(kSide, kSide, 1, 32, colour.data());
    info.hbmMask = CreateBitmap(kSide, kSide, 1, 1, mask);
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

class LiveTrayTest : public live_test::LiveDisplayTest {
protected:
    void SetUp() override
    {
        LiveDisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(live_test::register_test_class("LiveTrayOwner", DefWindowProc));
        // The owner is never shown: the icon stands for it.
        m_owner = keep(CreateWindowEx(0, "LiveTrayOwner", "Tray owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                      nullptr, nullptr, nullptr));
        ASSERT_TRUE(m_owner);
        m_icon = test_icon();
        m_data.cbSize = sizeof m_data;
        m_data.hWnd = m_owner;
        m_data.uID = 1;
        m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        m_data.uCallbackMessage = kCallback;
        m_data.hIcon = m_icon;
        std::strcpy(m_data.szTip, "Test \xE9tat");  // Windows-1252
    }
    void TearDown() override
    {
        if (m_owner && IsWindow(m_owner))
            Shell_NotifyIcon(NIM_DELETE, &m_data);
        if (m_icon)
            DestroyIcon(m_icon);
        LiveDisplayTest::TearDown();
    }
    // The callback messages' mouse messages so far, for icon 1.
    static std::vector<UINT> mouse_messages(const MessageLog& log)
    {
        std::vector<UINT> out;
        for (const auto& m : log.messages())
            if (m.message == kCallback && m.wParam == 1)
                out.push_back(static_cast<UINT>(m.lParam));
        return out;
    }

    HWND m_owner = nullptr;
    HICON m_icon = nullptr;
    NOTIFYICONDATA m_data{};
};

TEST_F(LiveTrayTest, WithoutATrayTheIconIsRefused)
{
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &m_data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &m_data));
    // A tray that comes later knows nothing of it.
    TrayHost host(display_name());
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(m_screen->sync());
    EXPECT_TRUE(host.docked().empty());
}

TEST_F(LiveTrayTest, TheIconDocksShowsItsPictureTakesClicksAndGoes)
{
    TrayHost host(display_name());
    ASSERT_TRUE(host.started());
    MessageLog log(m_owner);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    ASSERT_TRUE(pump_until([&] { return host.docked().size() == 1 && !host.docked()[0].name.empty(); }));
    const TrayHost::Docked docked = host.docked()[0];
    EXPECT_EQ(docked.width, kSide);
    EXPECT_EQ(docked.height, kSide);
    EXPECT_EQ(docked.name, "Test \xC3\xA9tat");

    // Its pixels: the picture, and the face colour where the mask is.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::string mismatch;  // the first pixel that differs, for the failure
    auto matches = [&](const helm::gdi::Surface& shot) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const COLORREF want =
                    x == 0 && y == 0 ? face : helm::gdi::colorref_of(icon_colour(x, y));
                const COLORREF got = shot.colour(docked.x + x, docked.y + y);
                if (got != want) {
                    char text[96];
                    std::snprintf(text, sizeof text, "(%d, %d): %06lX where %06lX", x, y,
                                  static_cast<unsigned long>(got), static_cast<unsigned long>(want));
                    mismatch = text;
                    return false;
                }
            }
        return true;
    };
    std::shared_ptr<helm::gdi::Surface> shot;
    EXPECT_TRUE(pump_until([&] {
        shot = helm::display::testing::screenshot(display_name());
        return shot && matches(*shot);
    })) << (shot ? mismatch : "no screenshot") << "; docked at " << docked.x << ", " << docked.y << " "
        << docked.width << "x" << docked.height << ", icons docked now " << host.docked().size();

    // The operator's clicks: the callback message with the mouse message.
    auto presses = [&] {
        std::vector<UINT> buttons;
        for (UINT m : mouse_messages(log))
            if (m != WM_MOUSEMOVE)
                buttons.push_back(m);
        return buttons;
    };
    const std::string x = std::to_string(docked.x + kSide / 2), y = std::to_string(docked.y + kSide / 2);
    ASSERT_TRUE(act({"mousemove", x, y, "click", "1"}));
    EXPECT_TRUE(pump_until([&] { return presses() == std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}; }));
    log.clear();
    ASSERT_TRUE(act({"click", "3"}));
    EXPECT_TRUE(pump_until([&] { return presses() == std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}; }));
    log.clear();
    // Two clicks 80 ms apart make a double click. On a loaded machine
    // xdotool may be held up between them past the double-click time: two
    // single clicks then, and the operator clicks twice again once the
    // double-click time has passed (a click sooner would pair with the last).
    const std::vector<UINT> double_click{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
        two_clicks{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    for (int attempt = 0; attempt < 3; ++attempt) {
        log.clear();
        ASSERT_TRUE(act({"click", "--repeat", "2", "--delay", "80", "1"}));
        pump_until([&] { return presses().size() >= double_click.size(); });
        if (presses() != two_clicks)
            break;
        const uint64_t paired_until = helm::kernel::steady_ms() + kDoubleClickMs + 100;
        pump_until([&] { return helm::kernel::steady_ms() >= paired_until; });
    }
    EXPECT_TRUE(pump_until([&] { return presses() == double_click; })) << ::testing::PrintToString(presses());
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, docked.x + kSide / 2);
    EXPECT_EQ(cursor.y, docked.y + kSide / 2);

    // A new tip reaches the tray; the icon goes with NIM_DELETE.
    NOTIFYICONDATA tip = m_data;
    tip.uFlags = NIF_TIP;
    std::strcpy(tip.szTip, "Changed");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tip));
    EXPECT_TRUE(pump_until([&] { return !host.docked().empty() && host.docked()[0].name == "Changed"; }));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &m_data));
    EXPECT_TRUE(pump_until([&] { return host.docked().empty(); }));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &m_data));
}

// A tray that goes (its panel restarted) gives the icon back to the root;
// it hides there rather than standing on the screen, and the next tray
// docks it again.
TEST_F(LiveTrayTest, TheNextTrayDocksTheIconAgain)
{
    auto first = std::make_unique<TrayHost>(display_name());
    ASSERT_TRUE(first->started());
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &m_data));
    ASSERT_TRUE(pump_until([&] { return first->docked().size() == 1; }));
    const unsigned long icon = first->docked()[0].icon;
    first.reset();
    EXPECT_TRUE(pump_until([&] {
        const auto g = m_client->geometry(icon);
        return !g.viewable;
    }));
    TrayHost second(display_name());
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(pump_until([&] { return second.docked().size() == 1; }));
    EXPECT_EQ(second.docked()[0].icon, icon);
    EXPECT_TRUE(pump_until([&] { return m_client->geometry(icon).viewable; }));
}

}  // namespace
