/*
 * Tests CDialogResize together with the pin and minimise buttons on a test dialog. ResizeDialog
 * anchors the list to grow with the dialog, the pin to stay put, and OK and Cancel to follow the
 * bottom right corner. The tests resize the dialog, change its shrink limits, and click the
 * buttons.
 */
#include <gtest/gtest.h>

#include "helm/user/testing/driver.h"
#include "helm/toolkit/CButtonPin.h"
#include "helm/toolkit/CDialogResize.h"
#include "toolkit_fixture.h"
#include "toolkit_test_ids.h"

namespace {

namespace driver = helm::user::testing;

class ResizeDialog : public CDialogResize {
public:
    ResizeDialog() : CDialogResize(IDD_TEST_RESIZE) {}
    BOOL OnInitDialog() override
    {
        CDialogResize::OnInitDialog();
        // Subclassed after the base initialisation, when the dialog's controls exist.
        m_pin.SubclassDlgItem(IDC_TEST_PIN, this);
        m_min.SubclassDlgItem(IDC_TEST_MIN, this);
        // The list grows; the pin keeps its place; OK and Cancel follow
        // the bottom right corner.
        F_AddDlgControl(IDC_TEST_LIST, true, false, true, false);
        // With all four flags true the pin keeps its place; with all false, OK and Cancel move
        // with the corner.
        F_AddDlgControl(IDC_TEST_PIN, true, true, true, true);
        F_AddDlgControl(IDOK, false, false, false, false);
        F_AddDlgControl(IDCANCEL, false, false, false, false);
        return TRUE;
    }
    CRect place_of(int id)
    {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        // Client coordinates, so positions can be compared after the dialog moves.
        ScreenToClient(&r);
        return r;
    }
    CButtonPin m_pin;
    CButtonMin m_min;
};

TEST(DialogChain, ControlsFollowTheSizeAsAnchored)
{
    ResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_RESIZE));
    dialog.ShowWindow(SW_SHOW);
    CRect original;
    dialog.F_GetOriginalRect(original);
    CRect now;
    dialog.GetWindowRect(&now);
    // The class library centres the dialog after its initialisation, so
    // only the size stays as it was made.
    EXPECT_EQ(original.Width(), now.Width());
    EXPECT_EQ(original.Height(), now.Height());
    const CRect list = dialog.place_of(IDC_TEST_LIST), pin = dialog.place_of(IDC_TEST_PIN),
                ok = dialog.place_of(IDOK), tree = dialog.place_of(IDC_TEST_TREE);

    // Growing the dialog by 60 wide and 40 tall extends the list's right and bottom by those
    // amounts and moves OK by the same.
    dialog.SetWindowPos(nullptr, 0, 0, original.Width() + 60, original.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(dialog.place_of(IDC_TEST_LIST), CRect(list.left, list.top, list.right + 60, list.bottom + 40));
    EXPECT_EQ(dialog.place_of(IDC_TEST_PIN), pin);
    CRect movedOk = ok;
    movedOk.OffsetRect(60, 40);
    EXPECT_EQ(dialog.place_of(IDOK), movedOk);
    // A control that was never registered keeps its place.
    EXPECT_EQ(dialog.place_of(IDC_TEST_TREE), tree);  // not registered
    // Smaller than it was made: allowed until forbidden.
    dialog.SetWindowPos(nullptr, 0, 0, original.Width() - 30, original.Height() - 20, SWP_NOMOVE | SWP_NOZORDER);
    dialog.GetWindowRect(&now);
    EXPECT_EQ(now.Width(), original.Width() - 30);
    EXPECT_EQ(dialog.place_of(IDC_TEST_LIST).right, list.right - 30);
    // After these two calls, a request for 150 by 60 leaves the width at original - 30 and raises
    // the height back to the original height.
    dialog.F_SetAllowLessWidth(false, -1);
    dialog.F_SetAllowLessHeight(false, original.Height());
    dialog.SetWindowPos(nullptr, 0, 0, 150, 60, SWP_NOMOVE | SWP_NOZORDER);
    dialog.GetWindowRect(&now);
    EXPECT_EQ(now.Width(), original.Width() - 30);
    EXPECT_EQ(now.Height(), original.Height());
    // Allowing less width again lets the width drop to 150.
    dialog.F_SetAllowLessWidth(true, 0);
    dialog.SetWindowPos(nullptr, 0, 0, 150, 60, SWP_NOMOVE | SWP_NOZORDER);
    dialog.GetWindowRect(&now);
    EXPECT_EQ(now.Width(), 150);
    // Minimised, nothing moves.
    const CRect before = dialog.place_of(IDC_TEST_LIST);
    // Minimising must not move any control.
    dialog.ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(dialog.place_of(IDC_TEST_LIST), before);
    dialog.DestroyWindow();
}

TEST(DialogChain, PinAndMinimiseButtons)
{
    ResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_RESIZE));
    dialog.ShowWindow(SW_SHOW);
    // Logs the dialog's messages to show that the pin's clicks still reach it as BN_CLICKED
    // commands.
    driver::MessageLog clicks(dialog.m_hWnd);
    // The pin's icon before any click, compared after each toggle.
    const HICON loose = reinterpret_cast<HICON>(dialog.m_pin.SendMessage(BM_GETIMAGE, IMAGE_ICON));
    EXPECT_NE(loose, nullptr);
    EXPECT_TRUE(dialog.m_pin.GetStyle() & BS_ICON);
    EXPECT_FALSE(dialog.F_GetTopMost());
    // The first click makes the dialog topmost and changes the icon; the second click restores
    // both.
    driver::click(dialog.m_pin.m_hWnd);
    EXPECT_TRUE(dialog.F_GetTopMost());
    EXPECT_TRUE(dialog.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_NE(reinterpret_cast<HICON>(dialog.m_pin.SendMessage(BM_GETIMAGE, IMAGE_ICON)), loose);
    driver::click(dialog.m_pin.m_hWnd);
    EXPECT_FALSE(dialog.F_GetTopMost());
    EXPECT_EQ(reinterpret_cast<HICON>(dialog.m_pin.SendMessage(BM_GETIMAGE, IMAGE_ICON)), loose);
    // The dialog hears of the clicks too.
    EXPECT_EQ(clicks.commands(), (std::vector<std::pair<int, int>>{{IDC_TEST_PIN, BN_CLICKED}, {IDC_TEST_PIN, BN_CLICKED}}));
    {
        toolkit_test::Picture picture(dialog, "toolkit_dialog_chain");
        // More than four red pixels must show inside the pin button.
        EXPECT_GT(helm::gdi::testing::count_of(*picture.surface, picture.of(dialog.m_pin), RGB(200, 30, 30)), 4);
    }
    EXPECT_TRUE(dialog.m_min.GetStyle() & BS_ICON);
    // Clicking the minimise button leaves the dialog iconic.
    driver::click(dialog.m_min.m_hWnd);
    EXPECT_TRUE(dialog.IsIconic());
    dialog.DestroyWindow();
}

}  // namespace
