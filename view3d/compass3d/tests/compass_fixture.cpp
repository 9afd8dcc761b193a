/*
 * Builds the fixture for each compass test: SetUp registers the plug-in, creates a captioned
 * top-level parent and the compass-rose dialog in it, sizes the parent around the dialog's
 * placeholder and pumps messages until idle. TearDown destroys the dialog before the parent, pumps
 * again, then unregisters the plug-in. The remaining helpers drive the control through the dialog
 * or by dispatch id, and cut the view's pixels out of a snapshot of the parent.
 */
#include "compass_fixture.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"

namespace compass_test {

int regsvr(std::vector<std::string> args)
{
    std::string out, err;
    // Only the command's status is returned; its output and error text are dropped.
    return helm::com::run_register_command(args, out, err);
}

void CompassTest::SetUp()
{
    AfxEnableControlContainer();
    ASSERT_EQ(regsvr({plugin_file}), 0);
    LPCSTR face = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    ASSERT_TRUE(m_main.CreateEx(0, face, "Helmsight", WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                640, 480, nullptr, nullptr));
    m_rose = std::make_unique<C_Q_DlgCompassRose>(&m_main);
    ASSERT_TRUE(m_rose->Create(IDD_COMPASS_ROSE, &m_main));
    ASSERT_NE(compass(), nullptr) << "the compass made by class id";
    // The main window's rose placeholder: 150, 30, 252 x 144 dialog units.
    CRect place(150, 30, 150 + 252, 30 + 144);
    m_rose->MapDialogRect(&place);
    // The client area ends half the left margin past the placeholder's right edge and one top
    // margin below its bottom.
    CRect frame(0, 0, place.right + place.left / 2, place.bottom + place.top);
    // Grows the client rectangle to the whole window for this caption style, so the parent's
    // client area holds the placed dialog.
    AdjustWindowRectEx(&frame, m_main.GetStyle(), FALSE, 0);
    m_main.SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    m_rose->MoveWindow(&place);
    m_rose->ShowWindow(SW_SHOW);
    helm::user::testing::pump_until_idle();
}

void CompassTest::TearDown()
{
    m_rose.reset();
    if (m_main.m_hWnd)
        m_main.DestroyWindow();
    helm::user::testing::pump_until_idle();
    // Runs after the windows are gone; its status is not checked.
    regsvr({"-u", plugin_file});
}

void CompassTest::attitude(float heading, float roll, float pitch)
{
    m_rose->P_SetHeading(heading);
    m_rose->P_SetRoll(roll);
    m_rose->P_SetPitch(pitch);
}

void CompassTest::quality(short quality)
{
    static BYTE parms[] = VTS_I2;
    compass()->InvokeHelper(dispid_set_compass_quality, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, quality);
}

void CompassTest::info_mode(short mode)
{
    static BYTE parms[] = VTS_I2;
    compass()->InvokeHelper(dispid_set_compass_info_mode, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, mode);
}

CWnd* CompassTest::compass() const { return m_rose->GetDlgItem(IDC_COMPASS3D); }

HWND CompassTest::view() const { return ::GetDlgItem(compass()->GetSafeHwnd(), 0xE900); }

std::shared_ptr<helm::gdi::Surface> CompassTest::picture()
{
    // Invalidates without erasing, so the view paints the present attitude before shown() takes
    // its snapshot.
    InvalidateRect(view(), nullptr, FALSE);
    return shown();
}

std::shared_ptr<helm::gdi::Surface> CompassTest::shown()
{
    auto whole = helm::user::snapshot_window(m_main.m_hWnd);
    const RECT r = helm::user::rect_in_snapshot(m_main.m_hWnd, view(), true);
    auto part = helm::gdi::Surface::create(r.right - r.left, r.bottom - r.top);
    // Copies the view's rectangle out of the whole-window snapshot, one pixel at a time.
    for (int y = 0; y < part->height(); ++y)
        for (int x = 0; x < part->width(); ++x)
            part->set_pixel(x, y, whole->pixel(r.left + x, r.top + y));
    return part;
}

}  // namespace compass_test
