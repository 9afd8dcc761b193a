// The two rose dialogs: the attitude reaching the 3D compass (a recorder
// plug-in registered under its class id), the heading turning the GDI+
// rose, and the docking both share: detached and docked again by call,
// double click and close, with the dock messages to the parent, the
// detached window's place, and the menu of the two roses.

#include <memory>
#include <string>

#include "helm/dialogs/C_Q_DlgCompassRose.h"
#include "helm/dialogs/C_Q_DlgRoseIMO.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/snapshot.h"
#include "monitor_fixture.h"

namespace {

using helm::user::input::Button;

// Reads a string property through IDispatch (dispatch id 9999) of the control's wrapper; the
// compass test compares it with one line per call the control received.
std::string journal(CWnd& wrapper)
{
    CString text;
    wrapper.InvokeHelper(9999, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
    return static_cast<LPCSTR>(text);
}

// Screen coordinates, so docked and detached places can be compared.
CRect rect_of(HWND window)
{
    CRect r;
    ::GetWindowRect(window, &r);
    return r;
}

// The work area of the monitor showing the window, or of the primary monitor when it shows on
// none.
RECT work_area(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfo(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

class RoseDialogs : public dialogs_test::MonitorTest {
protected:
    // No plug-ins are loaded, so the compass rose is built without its 3D control.
    RoseDialogs() : MonitorTest({}) {}
    void closing() override
    {
        // The menu hook captures locals of check_docking by reference and must not outlive it.
        helm::user::set_common_dialog_shown(nullptr);
        m_compass.reset();
        m_imo.reset();
    }
    // What the main window heard of `message` since the last call (the
    // program's loop dispatched some of them).
    std::vector<std::pair<WPARAM, LPARAM>> posted_now(UINT message)
    {
        // Pumping first delivers posted messages to the main window, so the log holds them before
        // it is read.
        helm::user::testing::pump_until_idle();
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& m : m_log->messages())
            if (m.message == message)
                out.emplace_back(m.wParam, m.lParam);
        // Clearing makes each call report only messages since the previous one.
        m_log->clear();
        return out;
    }
    // Docked in the main window at (20, 30), 300 x 200.
    template <class Dialog>
    void open(Dialog& dialog, UINT templateId)
    {
        ASSERT_TRUE(dialog.Create(templateId, &m_main));
        dialog.MoveWindow(20, 30, 300, 200);
        dialog.ShowWindow(SW_SHOW);
    }

    // The docking both dialogs share, checked on one of them.
    template <class Dialog>
    void check_docking(Dialog& dialog, const char* key, bool defaultAtDockedPlace, UINT ownItem, UINT otherItem)
    {
        const HWND window = dialog.m_hWnd;
        const UINT detach = Dialog::F_GetDetachWndMessage(), attach = Dialog::F_GetAttachWndMessage();
        // Every dock message carries wParam 0 and the dialog's own handle in lParam.
        const std::vector<std::pair<WPARAM, LPARAM>> told{{0, LPARAM(window)}};
        EXPECT_TRUE(dialog.F_GetWndState());
        EXPECT_EQ(::GetParent(window), m_main.m_hWnd);
        EXPECT_FALSE(dialog.GetStyle() & WS_CAPTION);
        // Messages from creating and showing are dropped so the first detach is checked alone.
        m_log->clear();

        // Detached, where nothing was saved yet.
        CRect docked = rect_of(window);
        // Detaching posts the detach message, takes the dialog out of the main window and gives it
        // a caption, a sizing frame, the title "Windrose" and a big icon.
        dialog.P_ToggleDock();
        EXPECT_EQ(posted_now(detach), told);
        EXPECT_FALSE(dialog.F_GetWndState());
        EXPECT_EQ(::GetParent(window), nullptr);
        EXPECT_TRUE(dialog.GetStyle() & WS_CAPTION);
        EXPECT_TRUE(dialog.GetStyle() & WS_THICKFRAME);
        EXPECT_TRUE(dialog.IsWindowVisible());
        char title[64] = {};
        ::GetWindowText(window, title, sizeof title);
        EXPECT_STREQ(title, "Windrose");
        EXPECT_NE(dialog.SendMessage(WM_GETICON, ICON_BIG, 0), 0);
        const RECT work = work_area(window);
        // With nothing saved, the IMO rose opens 400 x 400 at its docked top-left, and the compass
        // rose 400 wide along the right edge of the work area, full work-area height.
        const CRect expected = defaultAtDockedPlace ? CRect(docked.TopLeft(), CSize(400, 400))
                                                    : CRect(work.right - 400, work.top, work.right, work.bottom);
        EXPECT_EQ(rect_of(window), expected);

        // Docked again at its old place; the detached place is kept.
        dialog.MoveWindow(100, 120, 360, 300);
        dialog.P_ToggleDock();
        EXPECT_EQ(posted_now(attach), told);
        EXPECT_TRUE(dialog.F_GetWndState());
        EXPECT_EQ(::GetParent(window), m_main.m_hWnd);
        EXPECT_FALSE(dialog.GetStyle() & WS_CAPTION);
        EXPECT_EQ(rect_of(window), docked);
        // Docking saves the detached place as top, bottom, left, right and a 1: moved to (100,
        // 120) at 360 x 300 it is 120, 420 (120 + 300), 100, 460 (100 + 360).
        EXPECT_EQ(profile_value("Window State", (std::string(key) + "Position").c_str()), "120,420,100,460,1");
        dialog.P_ToggleDock();
        // Detaching again reuses the saved place, not the default one.
        EXPECT_EQ(rect_of(window), CRect(100, 120, 460, 420));
        m_log->clear();

        // Closing a detached rose docks it; closing a docked one does nothing.
        dialog.SendMessage(WM_CLOSE);
        EXPECT_EQ(posted_now(attach), told);
        EXPECT_TRUE(dialog.F_GetWndState());
        dialog.SendMessage(WM_CLOSE);
        EXPECT_TRUE(posted_now(attach).empty());
        EXPECT_TRUE(::IsWindow(window));
        EXPECT_TRUE(dialog.F_GetWndState());

        // A double click toggles, docked and detached.
        click_at(centre_of(window), Button::left, 2);
        EXPECT_FALSE(dialog.F_GetWndState());
        EXPECT_EQ(posted_now(detach), told);
        click_at(centre_of(window), Button::left, 2);
        EXPECT_TRUE(dialog.F_GetWndState());
        EXPECT_EQ(posted_now(attach), told);

        // The right button's menu marks this rose; the other goes to the parent.
        // The cursor, kept in the rose from the press (as the 3D view keeps
        // it), is free while the menu shows.
        int shown = 0;
        const POINT at = centre_of(window);
        const CRect kept = rect_of(window);
        // The cursor is clipped to the rose to stand for a press the rose keeps; the hook then
        // checks the clip is back to the whole virtual screen while the menu shows.
        ASSERT_TRUE(ClipCursor(&kept));
        helm::user::set_common_dialog_shown([&](HWND popup) {
            ++shown;
            RECT clip{};
            GetClipCursor(&clip);
            EXPECT_EQ(CRect(clip), CRect(-32768, -32768, 32767, 32767)) << "the cursor still kept in the rose";
            // The owner was told which menu opens.
            HMENU menu = nullptr;
            // The last WM_INITMENUPOPUP the main window logged names the menu that is opening.
            for (const auto& m : m_log->messages())
                if (m.message == WM_INITMENUPOPUP)
                    menu = reinterpret_cast<HMENU>(m.wParam);
            EXPECT_EQ(GetMenuState(menu, ownItem, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
            EXPECT_EQ(GetMenuState(menu, otherItem, MF_BYCOMMAND) & MF_CHECKED, 0u);
            EXPECT_EQ(rect_of(popup).TopLeft(), CPoint(at));
            // "IMO Windrose" is the first item, "3D Windrose" the second.
            const int downs = otherItem == IDS_IMO_WINDROSE ? 1 : 2;
            for (int i = 0; i < downs; ++i) {
                helm::user::input::key(VK_DOWN, true);
                helm::user::input::key(VK_DOWN, false);
            }
            helm::user::input::key(VK_RETURN, true);
            helm::user::input::key(VK_RETURN, false);
        });
        m_log->clear();
        click_at(at, Button::right);
        helm::user::set_common_dialog_shown(nullptr);
        helm::user::testing::pump_until_idle();
        // The clip is released whatever the hook found, so a failed check cannot leave the cursor
        // trapped for later tests.
        ClipCursor(nullptr);
        EXPECT_EQ(shown, 1);
        bool picked = false;
        for (const auto& m : m_log->messages())
            picked = picked || (m.message == WM_COMMAND && LOWORD(m.wParam) == otherItem);
        EXPECT_TRUE(picked) << "the other rose was not asked for";
        // The double clicks left the rose docked; a right click only opens the menu and does not
        // toggle.
        EXPECT_TRUE(dialog.F_GetWndState()) << "the right button toggled";
    }

    std::unique_ptr<C_Q_DlgCompassRose> m_compass;
    std::unique_ptr<C_Q_DlgRoseIMO> m_imo;
};

TEST_F(RoseDialogs, BothDockAndDetach)
{
    {
        SCOPED_TRACE("compass rose");
        m_compass = std::make_unique<C_Q_DlgCompassRose>(&m_main);
        open(*m_compass, IDD_COMPASS_ROSE);
        // The compass rose has no saved place, so it opens detached at the right edge; the IMO
        // rose opens at its docked place.
        check_docking(*m_compass, "Detached CompassRose", false, IDS_3D_WINDROSE, IDS_IMO_WINDROSE);
    }
    {
        SCOPED_TRACE("IMO rose");
        m_imo = std::make_unique<C_Q_DlgRoseIMO>(&m_main);
        open(*m_imo, IDD_ROSE_IMO);
        // The client edge is checked before and after the docking round, so docking keeps it.
        EXPECT_TRUE(m_imo->GetExStyle() & WS_EX_CLIENTEDGE);
        check_docking(*m_imo, "Detached IMORose", true, IDS_IMO_WINDROSE, IDS_3D_WINDROSE);
        EXPECT_TRUE(m_imo->GetExStyle() & WS_EX_CLIENTEDGE);
    }
}

TEST_F(RoseDialogs, CompassRoseRunsWithoutItsControl)
{
    m_compass = std::make_unique<C_Q_DlgCompassRose>(&m_main);
    open(*m_compass, IDD_COMPASS_ROSE);
    // Without its plug-in no 3D control exists; the setters, P_Init, resizing and detaching must
    // still run, and the pictures are kept for inspection.
    EXPECT_EQ(::GetDlgItem(m_compass->m_hWnd, IDC_COMPASS3D), nullptr);
    m_compass->P_SetHeading(12);
    m_compass->P_SetRoll(1);
    m_compass->P_SetPitch(2);
    m_compass->P_Init();
    m_compass->MoveWindow(0, 0, 200, 150);
    auto picture = helm::user::snapshot_window(m_main.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "compass_rose_docked_without_compass");
    m_compass->P_ToggleDock();
    picture = helm::user::snapshot_window(m_compass->m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "compass_rose_detached");
}

TEST_F(RoseDialogs, PlacementIsSavedOnlyWhenShown)
{
    m_compass = std::make_unique<C_Q_DlgCompassRose>(&m_main);
    open(*m_compass, IDD_COMPASS_ROSE);
    // Saving writes the docked place (20, 30, 300 x 200) as 30, 230, 20, 320, 1 and leaves the
    // rose hidden.
    m_compass->P_SaveParamIhm();
    EXPECT_FALSE(m_compass->IsWindowVisible());
    EXPECT_EQ(profile_value("Window State", "Attached Compass RosePosition"), "30,230,20,320,1");
    m_app.WriteProfileString("Window State", "Attached Compass RosePosition", nullptr);
    // A second save, now on a hidden rose, must write nothing; reset checks the destructor writes
    // nothing either.
    m_compass->P_SaveParamIhm();
    m_compass.reset();
    EXPECT_EQ(profile_value("Window State", "Attached Compass RosePosition"), "") << "a hidden rose saved";

    m_imo = std::make_unique<C_Q_DlgRoseIMO>(&m_main);
    open(*m_imo, IDD_ROSE_IMO);
    m_imo->P_SaveParamIhm();
    EXPECT_FALSE(m_imo->IsWindowVisible());
    // The IMO rose saves no placement anywhere in the profile, not only under one key.
    EXPECT_EQ(profile_text().find("IMO"), std::string::npos);
}

TEST_F(RoseDialogs, WithoutWindowsNothingHappens)
{
    // Neither rose is created: the calls must do nothing, the compass rose still counts as docked,
    // and F_InitDialog reports -1.
    C_Q_DlgCompassRose compass(&m_main);
    compass.P_SetHeading(1);
    compass.P_Init();
    compass.P_ToggleDock();
    compass.P_SaveParamIhm();
    EXPECT_TRUE(compass.F_GetWndState());
    C_Q_DlgRoseIMO imo(&m_main);
    imo.P_SetHeading(1);
    EXPECT_EQ(imo.F_InitDialog(), -1);
    imo.P_ToggleDock();
    helm::user::testing::pump_until_idle();
    // Toggling a never-created rose posts no detach message for either kind.
    EXPECT_TRUE(posted(C_Q_DlgCompassRose::F_GetDetachWndMessage()).empty());
    EXPECT_TRUE(posted(C_Q_DlgRoseIMO::F_GetDetachWndMessage()).empty());
}

class CompassRoseWithCompass : public dialogs_test::MonitorTest {
protected:
    // The recorder plug-in is loaded, so the compass rose builds its 3D control and each call to
    // it is logged.
    CompassRoseWithCompass() : MonitorTest({dialogs_test::recorder_plugin}) {}
    void closing() override { m_compass.reset(); }
    std::unique_ptr<C_Q_DlgCompassRose> m_compass;
};

TEST_F(CompassRoseWithCompass, ChangedValuesReachTheCompassOnce)
{
    m_compass = std::make_unique<C_Q_DlgCompassRose>(&m_main);
    ASSERT_TRUE(m_compass->Create(IDD_COMPASS_ROSE, &m_main));
    CWnd* control = CWnd::FromHandlePermanent(::GetDlgItem(m_compass->m_hWnd, IDC_COMPASS3D));
    ASSERT_NE(control, nullptr) << "the compass was not made";
    // Each value is sent twice; only the first of each pair reaches the control.
    m_compass->P_SetHeading(10);
    m_compass->P_SetHeading(10);
    m_compass->P_SetPitch(5);
    m_compass->P_SetPitch(5);
    m_compass->P_SetRoll(-2.5f);
    m_compass->P_SetRoll(-2.5f);
    m_compass->P_SetPitch(-1);
    m_compass->P_Init();
    // Each call carries heading, roll and the pitch with its sign turned: pitch 5 is sent as -5
    // and pitch -1 as 1; P_Init sends zeros again.
    EXPECT_EQ(journal(*control),
              "1 call (r8 0) (r8 0) (r8 0)\n"  // as it opens
              "1 call (r8 10) (r8 0) (r8 0)\n"
              "1 call (r8 10) (r8 0) (r8 -5)\n"
              "1 call (r8 10) (r8 -2.5) (r8 -5)\n"
              "1 call (r8 10) (r8 -2.5) (r8 1)\n"
              "1 call (r8 0) (r8 0) (r8 0)\n");
    // The compass fills the panel at every size.
    m_compass->MoveWindow(0, 0, 260, 180);
    CRect client;
    control->GetWindowRect(&client);
    // Resizing the dialog resizes the control to the whole 260 x 180 panel.
    EXPECT_EQ(client.Size(), CSize(260, 180));
}

class ImoRose : public dialogs_test::MonitorTest {
protected:
    void closing() override { m_imo.reset(); }
    std::unique_ptr<C_Q_DlgRoseIMO> m_imo;
};

TEST_F(ImoRose, HeadingsTurnTheRoseFillingTheDialog)
{
    m_imo = std::make_unique<C_Q_DlgRoseIMO>(&m_main);
    ASSERT_TRUE(m_imo->Create(IDD_ROSE_IMO, &m_main));
    m_imo->MoveWindow(0, 0, 304, 304);
    m_imo->ShowWindow(SW_SHOW);
    HWND rose = ::GetDlgItem(m_imo->m_hWnd, IDC_ROSE_IMO);
    ASSERT_NE(rose, nullptr);
    CRect client, area;
    m_imo->GetClientRect(&client);
    ::GetClientRect(rose, &area);
    // The rose control covers the dialog's whole client area.
    EXPECT_EQ(area.Size(), client.Size());
    // Heading 90: the card's blue north lies left of the centre.
    m_imo->P_SetHeading(90);
    auto picture = helm::user::snapshot_window(rose);
    ASSERT_TRUE(picture);
    // Two test strips: one left of the centre, one above it, each stopping 100 pixels short of the
    // centre.
    const RECT left{0, area.Height() / 2 - 20, area.Width() / 2 - 100, area.Height() / 2 + 20};
    const RECT top{area.Width() / 2 - 20, 0, area.Width() / 2 + 20, area.Height() / 2 - 100};
    constexpr COLORREF north = RGB(0x1E, 0x50, 0xC8);
    // Within a tolerance of 40, more than 40 pixels of the card's north colour fall in the left
    // strip and none in the top one.
    EXPECT_GT(helm::gdi::testing::count_of(*picture, left, north, 40), 40);
    EXPECT_EQ(helm::gdi::testing::count_of(*picture, top, north, 40), 0);
    helm::gdi::testing::keep_png(*picture, "rose_imo_docked");
    // Forgotten: back to north up.
    EXPECT_EQ(m_imo->F_InitDialog(), 0);
    picture = helm::user::snapshot_window(rose);
    EXPECT_GT(helm::gdi::testing::count_of(*picture, top, north, 40), 40);
    // Turned while detached, the rose is kept as a picture at 225 degrees.
    m_imo->P_ToggleDock();
    m_imo->P_SetHeading(225);
    picture = helm::user::snapshot_window(m_imo->m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "rose_imo_detached");
}

}  // namespace
