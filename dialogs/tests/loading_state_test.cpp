// The loading-state dialog driven as the main window drives it: a load of
// a number of commands, then the count left at every 100 ms tick, until
// none is left and the end is told to the main window.

#include <memory>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "helm/dialogs/C_Q_DlgLoadingState.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "monitor_fixture.h"

namespace {

class LoadingState : public dialogs_test::MonitorTest {
protected:
    void closing() override { m_dialog.reset(); }
    C_Q_DlgLoadingState& open()
    {
        m_dialog = std::make_unique<C_Q_DlgLoadingState>(&m_main);
        EXPECT_TRUE(m_dialog->Create(IDD_LOADING_STATE, &m_main));
        return *m_dialog;
    }
    // The progress bar as (position, upper end), and the activity bar's position.
    std::pair<int, int> progress() const
    {
        HWND bar = ::GetDlgItem(m_dialog->m_hWnd, IDC_LOADING_PROGRESS);
        return {int(::SendMessage(bar, PBM_GETPOS, 0, 0)), int(::SendMessage(bar, PBM_GETRANGE, FALSE, 0))};
    }
    int activity() const
    {
        return int(::SendMessage(::GetDlgItem(m_dialog->m_hWnd, IDC_LOADING_ACTIVITY), PBM_GETPOS, 0, 0));
    }
    size_t ends()
    {
        helm::user::testing::pump_until_idle();
        return posted(C_Q_DlgLoadingState::F_GetFinChargementMsg()).size();
    }

    std::unique_ptr<C_Q_DlgLoadingState> m_dialog;
};

TEST_F(LoadingState, ProgressFollowsWhatIsLeftAndNeverGoesBack)
{
    C_Q_DlgLoadingState& dialog = open();
    EXPECT_FALSE(dialog.IsWindowVisible()) << "it opens hidden";
    char title[64] = {};
    dialog.GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "Loading progress");
    EXPECT_EQ(C_Q_DlgLoadingState::F_GetFinChargementMsg(), RegisterWindowMessage("VARNEK_END_LOAD"));

    ASSERT_EQ(dialog.F_InitProgressDlg(10), 0);
    EXPECT_TRUE(dialog.F_GetLoadInProcess());
    EXPECT_EQ(progress(), std::make_pair(0, 10));
    struct Step {
        unsigned remaining;
        std::pair<int, int> bar;  // position, upper end
        int activity;
    };
    const Step steps[] = {
        {10, {0, 10}, 1}, {8, {2, 10}, 2},
        // More left than the total: the total widens, the bar stays at 20 %.
        {12, {2, 12}, 3}, {11, {2, 12}, 4},
        // Back to below where it was: the bar holds.
        {10, {2, 12}, 5}, {3, {9, 12}, 0}, {1, {11, 12}, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("remaining " + std::to_string(s.remaining));
        ASSERT_EQ(dialog.F_UpdateDialog(s.remaining), 0);
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_EQ(progress(), s.bar);
        EXPECT_EQ(activity(), s.activity);
        EXPECT_EQ(ends(), 0u);
    }
    auto picture = helm::user::snapshot_window(dialog.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "loading_state");
    // None left: the load ends and the main window hears it once.
    EXPECT_EQ(dialog.F_UpdateDialog(0), 0);
    EXPECT_FALSE(dialog.F_GetLoadInProcess());
    EXPECT_EQ(posted(C_Q_DlgLoadingState::F_GetFinChargementMsg()).size(), 0u);
    helm::user::testing::pump_until_idle();
    EXPECT_EQ(posted(C_Q_DlgLoadingState::F_GetFinChargementMsg()),
              (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
    m_log->clear();
    // The next tick, outside a load, hides it.
    EXPECT_EQ(dialog.F_UpdateDialog(0), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(ends(), 0u);
}

TEST_F(LoadingState, OperatorHidesItUntilTheNextLoad)
{
    C_Q_DlgLoadingState& dialog = open();
    dialog.F_InitProgressDlg(5);
    dialog.F_UpdateDialog(5);
    ASSERT_TRUE(dialog.IsWindowVisible());
    helm::user::testing::click(::GetDlgItem(dialog.m_hWnd, IDC_LOADING_HIDE));
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_NE(profile_value("Window State", "LoadingStatePosition"), "");
    dialog.F_UpdateDialog(3);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(progress().first, 2) << "hidden, it still follows the load";
    dialog.F_InitProgressDlg(4);
    dialog.F_UpdateDialog(4);
    EXPECT_TRUE(dialog.IsWindowVisible());
    // A load of nothing hides it.
    dialog.F_InitProgressDlg(0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    // The close box saves and hides too.
    dialog.F_InitProgressDlg(4);
    dialog.F_UpdateDialog(4);
    dialog.MoveWindow(33, 44, 300, 90);
    dialog.SendMessage(WM_CLOSE);
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(profile_value("Window State", "LoadingStatePosition").substr(0, 6), "44,134");
}

TEST_F(LoadingState, HiddenDialogWritesNothingAtItsTicks)
{
    C_Q_DlgLoadingState& dialog = open();
    // No load: the main window's ticks go on, the profile stays untouched.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(dialog.F_UpdateDialog(7), 0);
    EXPECT_EQ(profile_text(), "");
    // A load shown, then its end: the placement saved once, as it hides.
    dialog.F_InitProgressDlg(2);
    dialog.F_UpdateDialog(2);
    dialog.MoveWindow(60, 70, 300, 90);
    dialog.F_UpdateDialog(0);
    dialog.F_UpdateDialog(0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    const std::string saved = profile_text();
    EXPECT_NE(saved.find("LoadingStatePosition=70,160,60,360"), std::string::npos) << saved;
    m_app.WriteProfileString("Window State", "LoadingStatePosition", "1,2,3,4,0");
    const std::string written = profile_text();
    for (int i = 0; i < 50; ++i)
        dialog.F_UpdateDialog(0);
    EXPECT_EQ(profile_text(), written);
}

TEST_F(LoadingState, SaveToPromIsTakenOnceAndClearedByALoad)
{
    C_Q_DlgLoadingState& dialog = open();
    EXPECT_FALSE(dialog.F_GetSaveToProm());
    dialog.P_SetSaveToProm();
    EXPECT_TRUE(dialog.F_GetSaveToProm());
    EXPECT_FALSE(dialog.F_GetSaveToProm());
    dialog.P_SetSaveToProm();
    dialog.F_InitProgressDlg(3);
    EXPECT_FALSE(dialog.F_GetSaveToProm());
    // F_InitDialog: no load, hidden.
    dialog.F_UpdateDialog(3);
    EXPECT_EQ(dialog.F_InitDialog(), 0);
    EXPECT_FALSE(dialog.F_GetLoadInProcess());
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(LoadingState, WithoutWindowNothingIsShownOrTold)
{
    C_Q_DlgLoadingState dialog(&m_main);
    EXPECT_EQ(dialog.F_InitProgressDlg(3), -1);
    EXPECT_EQ(dialog.F_UpdateDialog(0), -1);
    EXPECT_EQ(dialog.F_InitDialog(), -1);
    EXPECT_EQ(ends(), 0u);
}

}  // namespace
