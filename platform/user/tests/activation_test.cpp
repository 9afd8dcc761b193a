// What an operator sees of activation: one active caption at a time (the
// owner of a message box draws its caption inactive while the box is up),
// WM_NCACTIVATE before WM_ACTIVATE on both sides, the focus back on the
// control that had it when a box or a modal dialog closes, and message
// boxes centred on their owner.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/user/controls.h"
#include "helm/user/dialogs.h"
#include "helm/user/screen.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "dialog_fixture.h"

namespace drive = helm::user::testing;

namespace {

LRESULT CALLBACK plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

INT_PTR CALLBACK plain_dialog_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// How much of a window's caption band is drawn in the active colour, and
// how much in the inactive one (which is also the grey of the boxes' shadows).
struct CaptionLook {
    int active = 0;
    int inactive = 0;
};

CaptionLook caption_look(HWND window)
{
    auto picture = helm::user::snapshot_window(window);
    if (!picture)
        return {};
    RECT outside{};
    GetWindowRect(window, &outside);
    RECT client{};
    GetClientRect(window, &client);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    // The band between the frame's top and the client area, less the frame.
    const int frame = corner.x - outside.left;
    const RECT band{frame, frame, outside.right - outside.left - frame, corner.y - outside.top - 1};
    return {helm::gdi::testing::count_of(*picture, band, GetSysColor(COLOR_ACTIVECAPTION)),
            helm::gdi::testing::count_of(*picture, band, GetSysColor(COLOR_INACTIVECAPTION))};
}

bool looks_active(HWND window)
{
    const CaptionLook look = caption_look(window);
    return look.active > 1000 && look.inactive < look.active / 20;
}

bool looks_inactive(HWND window)
{
    const CaptionLook look = caption_look(window);
    return look.inactive > 1000 && look.active < look.inactive / 20;
}

class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = plain_proc;
            wc.lpszClassName = "ActivationOwner";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_owner = CreateWindowEx(0, "ActivationOwner", "Portserver", WS_OVERLAPPEDWINDOW, 120, 80, 500, 360, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_owner);
        m_first = CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 120, 21,
                                 m_owner, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        m_second = CreateWindowEx(WS_EX_CLIENTEDGE, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 40, 120, 80,
                                  m_owner, reinterpret_cast<HMENU>(2), nullptr, nullptr);
        ShowWindow(m_owner, SW_SHOWNORMAL);
        drive::pump_until_idle();
    }
    void TearDown() override
    {
        helm::user::set_common_dialog_shown(nullptr);
        DestroyWindow(m_owner);
        drive::pump_until_idle();
    }

    HWND m_owner = nullptr;
    HWND m_first = nullptr;
    HWND m_second = nullptr;
};

TEST_F(ActivationTest, OnlyTheActiveWindowDrawsTheActiveCaption)
{
    ASSERT_EQ(GetActiveWindow(), m_owner);
    EXPECT_TRUE(looks_active(m_owner));

    drive::MessageLog log(m_owner);
    bool box_active = false, owner_inactive = false;
    RECT box_rect{};
    helm::user::set_common_dialog_shown([&](HWND box) {
        box_active = looks_active(box);
        owner_inactive = looks_inactive(m_owner);
        GetWindowRect(box, &box_rect);
        drive::press_escape();
    });
    EXPECT_EQ(MessageBox(m_owner, "The port settings were not saved.", "Portserver", MB_OK), IDOK);
    EXPECT_TRUE(box_active);
    EXPECT_TRUE(owner_inactive);
    EXPECT_TRUE(looks_active(m_owner));

    // The caption's state is told before the activation, each way.
    const std::vector<UINT> order = log.only({WM_NCACTIVATE, WM_ACTIVATE});
    ASSERT_EQ(order, (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATE}));
    std::vector<WPARAM> states;
    for (const auto& m : log.messages())
        if (m.message == WM_NCACTIVATE || m.message == WM_ACTIVATE)
            states.push_back(LOWORD(m.wParam));
    EXPECT_EQ(states, (std::vector<WPARAM>{FALSE, WA_INACTIVE, TRUE, WA_ACTIVE}));

    // Centred on the window it speaks for.
    RECT owner_rect{};
    GetWindowRect(m_owner, &owner_rect);
    EXPECT_NEAR((box_rect.left + box_rect.right) / 2, (owner_rect.left + owner_rect.right) / 2, 1);
    EXPECT_NEAR((box_rect.top + box_rect.bottom) / 2, (owner_rect.top + owner_rect.bottom) / 2, 1);

    // Deactivated with nothing else active: inactive.
    SetActiveWindow(nullptr);
    EXPECT_TRUE(looks_inactive(m_owner));
}

TEST_F(ActivationTest, FocusComesBackToTheControlThatHadItWhenABoxOrADialogCloses)
{
    static const dialog_test::Template modal_template = [] {
        dialog_test::Template t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 120, 40, "COM1 Properties");
        t.item(0x0080, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 5, 5, 50, 14);
        return t;
    }();
    HWND focus_inside = nullptr;
    auto act = [&](HWND modal) {
        focus_inside = GetFocus();
        EXPECT_TRUE(IsChild(modal, focus_inside));
        EndDialog(modal, IDOK);
    };
    const struct {
        const char* what;
        std::function<void()> run;
    } modal_windows[] = {
        {"message box",
         [&] {
             helm::user::set_common_dialog_shown(act);
             MessageBox(m_owner, "Port 1 is busy.", "Portserver", MB_OK | MB_ICONWARNING);
             helm::user::set_common_dialog_shown(nullptr);
         }},
        {"modal dialog",
         [&] {
             drive::when_dialog_shown("COM1 Properties", act);
             DialogBoxIndirectParam(nullptr, modal_template.get(), m_second, plain_dialog_proc, 0);
         }},
    };
    for (const auto& modal : modal_windows) {
        SCOPED_TRACE(modal.what);
        SetFocus(m_second);
        focus_inside = nullptr;
        modal.run();
        EXPECT_NE(focus_inside, nullptr);
        EXPECT_EQ(GetActiveWindow(), m_owner);
        EXPECT_EQ(GetFocus(), m_second);
    }
}

}  // namespace
