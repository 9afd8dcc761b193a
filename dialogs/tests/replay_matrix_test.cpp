// The replay-control buttons (what each click asks the main window, the
// file dialog of play-back on, which buttons the host lets the operator
// use) and the matrix row's three edits.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "helm/dialogs/C_Q_DlgMatrice.h"
#include "helm/dialogs/C_Q_DlgReplayCtrl.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/snapshot.h"
#include "monitor_fixture.h"

namespace {

using helm::user::testing::item_text;

// A path as the file dialog gives it: with backslashes, a folder without
// its last one.
std::string windows_form(std::string path)
{
    // Turns each forward slash into a backslash, so a path built with '/' compares equal to the
    // one the dialog reports.
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Drops trailing backslashes but never the last character, so "C:/tmp/x/" becomes "C:\tmp\x"
    // while a lone "\" stays as it is.
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    return path;
}

class ReplayCtrl : public dialogs_test::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        m_dialog = std::make_unique<C_Q_DlgReplayCtrl>(&m_main);
        std::string dir = m_dir.path();
        // The dialog gets the temporary folder before Create; the first test expects a
        // "ReplayFile" folder to exist inside it afterwards.
        ASSERT_EQ(m_dialog->F_UpdateCheminSoft(dir.data()), 0);
        ASSERT_TRUE(m_dialog->Create(IDD_REPLAY_CTRL, &m_main));
        m_dialog->MoveWindow(10, 10, 200, 40);
        m_dialog->ShowWindow(SW_SHOW);
    }
    void closing() override
    {
        // The answer hook set in a test captures that test's locals by reference, so it is removed
        // before the dialog goes and no later dialog can call into a finished test.
        helm::user::set_file_dialog_answer(nullptr);
        m_dialog.reset();
    }
    HWND button(int id) const { return ::GetDlgItem(m_dialog->m_hWnd, id); }
    // Enabled and checked, per button from play-back on to fast forward.
    std::string states() const
    {
        std::string out;
        // Walks the five buttons in ID order (on, off, pause, play, fast), two characters and a
        // space each; "-. e. e. ex e. " means play-back on is disabled and play is the checked
        // one.
        for (int id = IDC_REPLAY_ON; id <= IDC_REPLAY_FAST; ++id) {
            out += ::IsWindowEnabled(button(id)) ? 'e' : '-';
            out += ::SendMessage(button(id), BM_GETCHECK, 0, 0) == BST_CHECKED ? 'x' : '.';
            out += ' ';
        }
        return out;
    }
    std::vector<WPARAM> commands()
    {
        std::vector<WPARAM> out;
        // Keeps only the wParam of each posted replay-control message; clearing the log afterwards
        // makes the next call see only what later clicks post.
        for (const auto& p : posted(C_Q_DlgReplayCtrl::F_GetReplayCtrlMessage()))
            out.push_back(p.first);
        m_log->clear();
        return out;
    }

    helm::test::TempDir m_dir;
    std::unique_ptr<C_Q_DlgReplayCtrl> m_dialog;
};

TEST_F(ReplayCtrl, ButtonsAskTheMainWindowAndShowTheMode)
{
    // The message is registered by name, so any window that registers the same string gets the
    // same number.
    EXPECT_EQ(C_Q_DlgReplayCtrl::F_GetReplayCtrlMessage(), RegisterWindowMessage("ZQO_REPLAY_CTRL"));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.file("ReplayFile")));
    EXPECT_EQ(states(), "-. -. -. -. -. ") << "all disabled at start";
    for (int id = IDC_REPLAY_ON; id <= IDC_REPLAY_FAST; ++id)
        EXPECT_NE(::SendMessage(button(id), BM_GETIMAGE, IMAGE_ICON, 0), 0) << "no icon on " << id;

    // With play-back off, only play-back on may be pressed.
    EXPECT_EQ(m_dialog->F_ShowPlayBack(false), 0);
    EXPECT_EQ(states(), "e. -. -. -. -. ");
    EXPECT_EQ(m_dialog->F_ShowPlayBack(true), 0);
    // With play-back running, play is checked at once and play-back on is disabled.
    EXPECT_EQ(states(), "-. e. e. ex e. ");
    struct Click {
        int id;
        WPARAM command;
        const char* after;
    };
    // Each click posts one command (pause 2, fast 4, play 3, off 1) and moves the check to the
    // pressed mode; off posts its command but the buttons stay as play left them.
    const Click clicks[] = {
        {IDC_REPLAY_PAUSE, 2, "-. e. ex e. e. "},
        {IDC_REPLAY_FAST, 4, "-. e. e. e. ex "},
        {IDC_REPLAY_PLAY, 3, "-. e. e. ex e. "},
        {IDC_REPLAY_OFF, 1, "-. e. e. ex e. "},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.id);
        helm::user::testing::click(button(c.id));
        EXPECT_EQ(commands(), std::vector<WPARAM>{c.command});
        EXPECT_EQ(states(), c.after);
    }
    auto shot = helm::user::snapshot_window(m_dialog->m_hWnd);
    ASSERT_TRUE(shot);
    helm::gdi::testing::keep_png(*shot, "replay_ctrl_playing");
    // Recording in process disables everything but play-back on, and clears the mode check.
    EXPECT_EQ(m_dialog->F_ShowRecordInProcess(true), 0);
    EXPECT_EQ(states(), "e. -. -. -. -. ");
    // A disabled button asks nothing.
    helm::user::testing::click(button(IDC_REPLAY_PLAY));
    EXPECT_TRUE(commands().empty());
}

TEST_F(ReplayCtrl, PlayBackOnAsksForAFileFirst)
{
    m_dialog->F_ShowPlayBack(false);
    std::vector<helm::user::FileDialogQuestion> asked;
    std::string answer;
    helm::user::set_file_dialog_answer([&](const helm::user::FileDialogQuestion& q) {
        asked.push_back(q);
        helm::user::FileDialogChoice choice;
        // An empty answer stands for a cancelled dialog: nothing is chosen and the path is empty.
        choice.chosen = !answer.empty();
        choice.path = answer;
        return choice;
    });
    // Cancelled: nothing is asked of the main window.
    helm::user::testing::click(button(IDC_REPLAY_ON));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(m_dialog->F_GetReplayFile(), "");
    const helm::user::FileDialogQuestion& q = asked[0];
    EXPECT_FALSE(q.save);
    EXPECT_EQ(q.owner, m_dialog->m_hWnd);
    EXPECT_EQ(q.default_extension, "txt");
    ASSERT_EQ(q.filters.size(), 1u);
    EXPECT_EQ(q.filters[0], std::make_pair(std::string("Settings File(*.txt)"), std::string("*.txt")));
    // With no "RecordReplay/Directory" entry the dialog opens in the "ReplayFile" folder it made
    // under the temporary folder.
    EXPECT_EQ(q.initial_folder, windows_form(m_dir.file("ReplayFile"))) << "the replay folder without a profile entry";

    // Chosen: kept, and play-back on asked for.
    answer = m_dir.file("ReplayFile/run 1.txt");
    // The chosen file is created first, so it exists when the dialog keeps its name.
    helm::test::write_file(answer, "");
    helm::user::testing::click(button(IDC_REPLAY_ON));
    // Command 0 is the request for play-back on, posted only after a file was chosen.
    EXPECT_EQ(commands(), std::vector<WPARAM>{0});
    EXPECT_EQ(std::string(m_dialog->F_GetReplayFile()), windows_form(answer));

    // The profile's folder, when it names one.
    helm::test::TempDir replays;
    m_app.WriteProfileString("RecordReplay", "Directory", replays.path().c_str());
    helm::user::testing::click(button(IDC_REPLAY_ON));
    // Three questions: the cancelled one, the chosen one and this one; the answer is still the
    // chosen file, so this click also posts command 0.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].initial_folder, windows_form(replays.path()));
}

TEST(ReplayCtrlWithoutWindow, NothingHappens)
{
    C_Q_DlgReplayCtrl dialog;
    // Without Create there is no window, and each call reports -1.
    EXPECT_EQ(dialog.F_ShowPlayBack(true), -1);
    EXPECT_EQ(dialog.F_ShowRecordInProcess(true), -1);
    EXPECT_EQ(dialog.F_UpdateCheminSoft(nullptr), -1);
}

class Matrice : public dialogs_test::MonitorTest {
protected:
    void closing() override { m_dialog.reset(); }
    std::unique_ptr<C_Q_DlgMatrice> m_dialog;
};

TEST_F(Matrice, ThreeNumbersInAndOut)
{
    m_dialog = std::make_unique<C_Q_DlgMatrice>(&m_main);
    ASSERT_TRUE(m_dialog->Create(IDD_MATRICE, &m_main));
    m_dialog->ShowWindow(SW_SHOW);
    const HWND dialog = m_dialog->m_hWnd;
    // Shown with six decimals, -0.0000004 becomes "-0.000000" keeping its sign, and 12345.6789012
    // is cut to 12345.678901.
    double values[3] = {1.5, -0.0000004, 12345.6789012};
    EXPECT_EQ(m_dialog->F_SetViewParam(values), 0);
    EXPECT_EQ(item_text(dialog, IDC_MATRIX_CELL_0), "1.500000");
    EXPECT_EQ(item_text(dialog, IDC_MATRIX_CELL_1), "-0.000000");
    EXPECT_EQ(item_text(dialog, IDC_MATRIX_CELL_2), "12345.678901");
    double read[3] = {9, 9, 9};
    EXPECT_EQ(m_dialog->F_GetViewParam(read), 0);
    EXPECT_EQ(read[0], 1.5);
    // Values are read back from the edits' text, so the seventh decimal is lost on the way round.
    EXPECT_EQ(read[2], 12345.678901);
    auto shot = helm::user::snapshot_window(dialog);
    ASSERT_TRUE(shot);
    helm::gdi::testing::keep_png(*shot, "matrice");

    // An empty edit: its value stays, the others are read, and -1 says so.
    ::SetDlgItemText(dialog, IDC_MATRIX_CELL_1, "");
    ::SetDlgItemText(dialog, IDC_MATRIX_CELL_2, "-2.25");
    double partly[3] = {7, 7, 7};
    // The empty cell leaves partly[1] at 7 while cells 0 and 2 are still read; -1 only signals
    // that one cell failed.
    EXPECT_EQ(m_dialog->F_GetViewParam(partly), -1);
    EXPECT_EQ(partly[0], 1.5);
    EXPECT_EQ(partly[1], 7);
    EXPECT_EQ(partly[2], -2.25);

    // Typed: only "+-1234567890." and at most 11 characters.
    ::SetDlgItemText(dialog, IDC_MATRIX_CELL_0, "");
    helm::user::testing::focus(::GetDlgItem(dialog, IDC_MATRIX_CELL_0));
    // Letters, commas and spaces are dropped; the rest, "123.4-5678901" and on, is cut at eleven
    // characters, giving "123.4-56789"; a minus inside the number is still accepted.
    helm::user::testing::type("1a2,3.4e-5 67890123");
    EXPECT_EQ(item_text(dialog, IDC_MATRIX_CELL_0), "123.4-56789");

    // F_InitDlg puts all three cells back to zero.
    EXPECT_EQ(m_dialog->F_InitDlg(), 0);
    for (int id : {IDC_MATRIX_CELL_0, IDC_MATRIX_CELL_1, IDC_MATRIX_CELL_2})
        EXPECT_EQ(item_text(dialog, id), "0.000000");
    EXPECT_EQ(m_dialog->F_SetViewEnable(false), 0);
    for (int id : {IDC_MATRIX_CELL_0, IDC_MATRIX_CELL_1, IDC_MATRIX_CELL_2})
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, id)));
    m_dialog->F_SetViewEnable(true);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_MATRIX_CELL_2)));

    // A matrix dialog that was never created answers -1 to each of the four calls.
    C_Q_DlgMatrice none;
    EXPECT_EQ(none.F_GetViewParam(read), -1);
    EXPECT_EQ(none.F_SetViewParam(values), -1);
    EXPECT_EQ(none.F_InitDlg(), -1);
    EXPECT_EQ(none.F_SetViewEnable(true), -1);
}

}  // namespace
