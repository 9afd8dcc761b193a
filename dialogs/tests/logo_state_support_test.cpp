// The logo, state and remote-support panels: where the pictures go for
// each repeater type, the state text in white bold on black, and the
// remote-support texts, button and message to the main window.

#include <memory>
#include <string>

#include "helm/dialogs/C_Q_DlgLogo.h"
#include "helm/dialogs/C_Q_DlgRemoteSupport.h"
#include "helm/dialogs/C_Q_DlgStateRepeater.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "monitor_fixture.h"

namespace {

using helm::gdi::testing::count_of;
using helm::user::testing::item_text;

CRect child_rect(HWND dialog, int id)
{
    CRect r;
    HWND item = ::GetDlgItem(dialog, id);
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class Panels : public dialogs_test::MonitorTest {
protected:
    void closing() override
    {
        m_logo.reset();
        m_state.reset();
        m_support.reset();
    }
    std::unique_ptr<C_Q_DlgLogo> m_logo;
    std::unique_ptr<C_Q_DlgStateRepeater> m_state;
    std::unique_ptr<C_Q_DlgRemoteSupport> m_support;
};

TEST_F(Panels, LogoPicturesFollowTheRepeaterType)
{
    // Type 1 centres one picture, so its left is (420 - 150) / 2 = 135, and hides the second
    // picture. Types 0 and 2 put the picture 10 pixels from the right edge (right 410) and show
    // the second at left 10.
    for (unsigned type : {1u, 0u, 2u}) {
        SCOPED_TRACE("type " + std::to_string(type));
        m_logo = std::make_unique<C_Q_DlgLogo>(&m_main);
        // The type is set before Create, so the layout at creation already follows it.
        m_logo->P_InitTypeRepeater(type);
        ASSERT_TRUE(m_logo->Create(IDD_LOGO, &m_main));
        m_logo->MoveWindow(0, 0, 420, 80);
        m_logo->ShowWindow(SW_SHOW);
        const HWND dialog = m_logo->m_hWnd;
        // After MoveWindow, the background fills the whole 420 by 80 area, so the layout follows
        // the new size.
        EXPECT_EQ(child_rect(dialog, IDC_LOGO_BACKGROUND), CRect(0, 0, 420, 80));
        const CRect picture = child_rect(dialog, IDC_LOGO_PICTURE);
        const CRect second = child_rect(dialog, IDC_LOGO_SECOND_PICTURE);
        ASSERT_EQ(picture.Size(), CSize(150, 40)) << "the picture keeps its size";
        // The top of 20 is (80 - 40) / 2, which centres the 40-pixel picture vertically.
        EXPECT_EQ(picture.top, 20);
        if (type == 1) {
            EXPECT_EQ(picture.left, (420 - 150) / 2);
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LOGO_SECOND_PICTURE)));
        } else {
            EXPECT_EQ(picture.right, 410);
            EXPECT_EQ(second, CRect(10, 20, 160, 60));
            EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LOGO_SECOND_PICTURE)));
        }
        auto shot = helm::user::snapshot_window(dialog);
        ASSERT_TRUE(shot);
        // The pictures are drawn: blue letters of the name inside the picture.
        const RECT inside{picture.left, picture.top, picture.right, picture.bottom};
        EXPECT_GT(count_of(*shot, inside, RGB(0x1E, 0x50, 0xC8), 60), 50);
        helm::gdi::testing::keep_png(*shot, "logo_type_" + std::to_string(type));
        // Each type gets a fresh dialog, so no layout carries over from the previous round.
        m_logo.reset();
    }
}

TEST_F(Panels, StateShowsItsTextWhiteOnBlack)
{
    m_state = std::make_unique<C_Q_DlgStateRepeater>(&m_main);
    ASSERT_TRUE(m_state->Create(IDD_STATE_REPEATER, &m_main));
    m_state->MoveWindow(0, 0, 240, 30);
    m_state->ShowWindow(SW_SHOW);
    // A new panel shows "Disconnected" before any text is set, and the text control fills the
    // whole panel.
    EXPECT_EQ(item_text(m_state->m_hWnd, IDC_STATE_TEXT), "Disconnected");
    EXPECT_EQ(child_rect(m_state->m_hWnd, IDC_STATE_TEXT), CRect(0, 0, 240, 30));
    CString text = "Connected";
    EXPECT_EQ(m_state->F_SetTexteViewer(&text), 0);
    EXPECT_EQ(item_text(m_state->m_hWnd, IDC_STATE_TEXT), "Connected");
    auto shot = helm::user::snapshot_window(m_state->m_hWnd);
    ASSERT_TRUE(shot);
    const RECT all = helm::gdi::testing::whole(*shot);
    // Black must cover more than half of the 7200 pixels.
    EXPECT_GT(count_of(*shot, all, RGB(0, 0, 0)), 240 * 30 / 2) << "a black background";
    EXPECT_GT(count_of(*shot, all, RGB(255, 255, 255), 10), 60) << "white letters";
    LOGFONT font{};
    HFONT shown = reinterpret_cast<HFONT>(::SendDlgItemMessage(m_state->m_hWnd, IDC_STATE_TEXT, WM_GETFONT, 0, 0));
    ASSERT_TRUE(::GetObject(shown, sizeof font, &font));
    // A positive lfHeight is the cell height. A weight of 700 is FW_BOLD.
    EXPECT_EQ(font.lfHeight, 15);
    EXPECT_EQ(font.lfWeight, 700);
    helm::gdi::testing::keep_png(*shot, "state_connected");
    // A null text is refused with -1.
    EXPECT_EQ(m_state->F_SetTexteViewer(nullptr), -1);
    m_state.reset();

    // In French.
    m_language.set(0);
    C_Q_DlgStateRepeater french(&m_main);
    ASSERT_TRUE(french.Create(IDD_STATE_REPEATER, &m_main));
    // With language 0 the default text is the French one, compared as its ANSI bytes.
    EXPECT_EQ(item_text(french.m_hWnd, IDC_STATE_TEXT), "D\xE9" "connect\xE9");
    french.DestroyWindow();
    C_Q_DlgStateRepeater none(&m_main);
    // A panel without a window refuses text with -1.
    EXPECT_EQ(none.F_SetTexteViewer(&text), -1);
}

TEST_F(Panels, RemoteSupportShowsWhatTheHostSetsAndAsksTheMainWindow)
{
    m_support = std::make_unique<C_Q_DlgRemoteSupport>(&m_main);
    // Set before the window: kept for it.
    EXPECT_EQ(m_support->F_SetStatusViewer(3448), -1);
    EXPECT_EQ(m_support->F_SetBtnCnxViewer(-1), -1);
    ASSERT_TRUE(m_support->Create(IDD_REMOTE_SUPPORT, &m_main));
    const HWND dialog = m_support->m_hWnd;
    char title[64] = {};
    ::GetWindowText(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Remote support");
    EXPECT_EQ(item_text(dialog, IDC_SUPPORT_STATUS), "Local Control");
    EXPECT_EQ(item_text(dialog, IDC_SUPPORT_TRANSFER), "Abort Transfert");

    struct Status {
        unsigned id;
        const char* text;
    };
    // Each status id sets its own text, and id 0 clears the status to empty.
    const Status statuses[] = {
        {3437, "Can't Start SSL Tunnel"},
        {3438, "Can't Connect to local SSL Tunnel"},
        {3439, "Can't Contact Support"},
        {3440, "Connection closed by Remote Support"},
        {3441, "Can't Stop Connection to local SSL Tunnel"},
        {3442, "Can't Stop local SSL Tunnel tools"},
        {3448, "Local Control"},
        {3449, "Start SSL Tunnel"},
        {3450, "Connection to SSL Tunnel"},
        {3451, "Connection to Varnek Support"},
        {3452, "Controled by Varnek Support"},
        {3453, "Stop Connection"},
        {3454, "Stop SSL Tunnel"},
        {0, ""},
    };
    for (const Status& s : statuses) {
        EXPECT_EQ(m_support->F_SetStatusViewer(s.id), 0);
        EXPECT_EQ(item_text(dialog, IDC_SUPPORT_STATUS), s.text) << s.id;
    }
    struct Button {
        int state;
        const char* text;
    };
    // Button state 0 offers transfer and -1 offers abort. Every other value tried, whether 1, 7 or
    // -2, offers resume. None of them changes the status.
    const Button buttons[] = {{0, "Transfert Control"}, {-1, "Abort Transfert"}, {1, "Resume Control"},
                              {7, "Resume Control"},    {-2, "Resume Control"}};
    m_support->F_SetStatusViewer(3452);
    for (const Button& b : buttons) {
        EXPECT_EQ(m_support->F_SetBtnCnxViewer(b.state), 0);
        EXPECT_EQ(item_text(dialog, IDC_SUPPORT_TRANSFER), b.text) << b.state;
        EXPECT_EQ(item_text(dialog, IDC_SUPPORT_STATUS), "Controled by Varnek Support");
    }
    m_support->ShowWindow(SW_SHOW);
    auto shot = helm::user::snapshot_window(dialog);
    ASSERT_TRUE(shot);
    helm::gdi::testing::keep_png(*shot, "remote_support");

    // The operator's button asks the main window.
    const UINT message = C_Q_DlgRemoteSupport::F_GetRemoteSupportMsg();
    EXPECT_EQ(message, RegisterWindowMessage("VARNEK_REMOTE_SUPPORT"));
    helm::user::testing::click(::GetDlgItem(dialog, IDC_SUPPORT_TRANSFER));
    // A click posts exactly one message, with wParam and lParam both 0, while the button reads
    // "Resume Control".
    EXPECT_EQ(posted(message), (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    // Cancel saves the placement and hides; hidden, nothing more is saved.
    m_support->MoveWindow(50, 60, 330, 110);
    helm::user::testing::click(::GetDlgItem(dialog, IDC_SUPPORT_CANCEL));
    EXPECT_FALSE(m_support->IsWindowVisible());
    // The window at left 50, top 60, 330 wide and 110 high is saved as top, bottom, left, right:
    // 60, 170, 50, 380, then 1.
    EXPECT_EQ(profile_value("Window State", "SupportDlgPosition"), "60,170,50,380,1");
    m_app.WriteProfileString("Window State", "SupportDlgPosition", nullptr);
    // The window is hidden, so saving writes nothing and the erased key stays empty.
    m_support->P_SaveParamIhm();
    EXPECT_EQ(profile_value("Window State", "SupportDlgPosition"), "");

    // Made again: the state and status come back, at the saved place.
    m_app.WriteProfileString("Window State", "SupportDlgPosition", "60,170,50,380,1");
    // DestroyWindow keeps the C++ object, so the status and button state set earlier are applied
    // again on Create.
    m_support->DestroyWindow();
    ASSERT_TRUE(m_support->Create(IDD_REMOTE_SUPPORT, &m_main));
    EXPECT_EQ(item_text(m_support->m_hWnd, IDC_SUPPORT_STATUS), "Controled by Varnek Support");
    EXPECT_EQ(item_text(m_support->m_hWnd, IDC_SUPPORT_TRANSFER), "Resume Control");
    CRect placed;
    m_support->GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(50, 60));
    // F_InitDialog empties the status and puts the button back to transfer.
    EXPECT_EQ(m_support->F_InitDialog(), 0);
    EXPECT_EQ(item_text(m_support->m_hWnd, IDC_SUPPORT_STATUS), "");
    EXPECT_EQ(item_text(m_support->m_hWnd, IDC_SUPPORT_TRANSFER), "Transfert Control");
}

}  // namespace
