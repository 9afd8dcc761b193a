// The loading-state dialog following a real reading of a simulated Talvor,
// and the replay-control dialog driving the link's playback of a run it
// recorded, through a real Portserver.

#include <algorithm>
#include <string>

#include "helm/test/support.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/testing/driver.h"
#include "monitor_host.h"

using namespace dialogs_processes;

namespace {

TEST_F(MonitorLinkTest, LoadingDialogShowsTheLinksReadingToItsEnd)
{
    ASSERT_TRUE(m_host->loading.Create(IDD_LOADING_STATE, m_host.get()));
    connect({"--model", "TALV4"});
    // The model known, the link asks for the whole reading and says so.
    ASSERT_TRUE(pump_until([&] { return m_host->load_ends > 0; }, 100000)) << m_host->progress.size() << " ticks";
    EXPECT_EQ(m_host->load_starts, 1);
    EXPECT_EQ(m_link->F_GetTvrCtrlCmd()->F_GetTailleFifo(), 0u);
    ASSERT_GE(m_host->progress.size(), 20u);
    // Shown while loading, the bar only going on, up to the last command.
    int upper = int(m_host->loading.SendDlgItemMessage(IDC_LOADING_PROGRESS, PBM_GETRANGE, FALSE, 0));
    EXPECT_GE(upper, 20);
    EXPECT_TRUE(std::is_sorted(m_host->progress.begin(), m_host->progress.end()));
    EXPECT_GE(m_host->progress.back(), upper - 2) << "the bar stopped short of the end";
    EXPECT_TRUE(std::all_of(m_host->shown.begin(), m_host->shown.end() - 1, [](bool b) { return b; }));
    // The next tick hides it, and the end is told once.
    ASSERT_TRUE(pump_until([&] { return !m_host->loading.IsWindowVisible(); }, 5000));
    EXPECT_FALSE(m_host->loading.F_GetLoadInProcess());
    const int ticks = m_host->queue_ticks;
    ASSERT_TRUE(pump_until([&] { return m_host->queue_ticks >= ticks + 3; }, 10000));
    EXPECT_EQ(m_host->load_ends, 1);
}

TEST_F(MonitorLinkTest, ReplayControlPlaysTheLinksRecordingBack)
{
    // A run recorded by the link from the simulated sensor.
    connect({"--model", "TALV4", "--period", "100"});
    std::string dir = m_dir.path();
    ASSERT_TRUE(m_host->replay.Create(IDD_REPLAY_CTRL, m_host.get()));
    m_host->replay.ShowWindow(SW_SHOW);
    ASSERT_EQ(m_host->replay.F_UpdateCheminSoft(dir.data()), 0);
    const std::string run = m_dir.file("ReplayFile/run.txt");
    ASSERT_EQ(m_link->F_StartOrStopRecordFileReplay(run.c_str()), 0);
    ASSERT_TRUE(pump_until([&] { return m_host->headings >= 25; }, 30000));
    ASSERT_EQ(m_link->F_StartOrStopRecordFileReplay(nullptr), 0);
    // A worker slow to end (under a loaded machine) is joined by the next
    // disconnection; the link plays nothing back while it lives.
    ASSERT_TRUE(pump_until([&] { return m_link->F_DisconnectCnxSystem() == 0; }, 20000));
    // What the live link posted is handled before the replay.
    ASSERT_TRUE(pump_until([&] { return m_host->disconnections > 0; }, 10000));
    const std::string recorded = helm::test::read_file(run);
    int recorded_headings = 0;
    for (size_t at = recorded.find("\t$HEHDT,"); at != std::string::npos; at = recorded.find("\t$HEHDT,", at + 1))
        ++recorded_headings;
    ASSERT_GE(recorded_headings, 20);
    const std::string last = recorded.substr(recorded.rfind("\t$HEHDT,") + 8);
    const float last_heading = std::stof(last.substr(0, last.find(',')));

    // Play-back on: the operator picks the file, the link plays it.
    m_host->replay.F_ShowPlayBack(false);
    helm::user::set_file_dialog_answer([&](const helm::user::FileDialogQuestion&) {
        return helm::user::FileDialogChoice{true, run, 0};
    });
    auto click = [&](int id) { helm::user::testing::click(::GetDlgItem(m_host->replay.m_hWnd, id)); };
    m_host->headings = 0;
    click(IDC_REPLAY_ON);
    helm::user::set_file_dialog_answer(nullptr);
    ASSERT_EQ(m_host->mode, MonitorHost::Replay::playing);
    ASSERT_TRUE(pump_until([&] { return m_host->headings >= 3; }, 20000));

    // Paused: ticks go by and nothing is played.
    click(IDC_REPLAY_PAUSE);
    ASSERT_EQ(m_host->mode, MonitorHost::Replay::paused);
    const int before_pause = m_host->headings, ticks = m_host->replay_ticks;
    ASSERT_TRUE(pump_until([&] { return m_host->replay_ticks >= ticks + 6; }, 20000));
    EXPECT_EQ(m_host->headings, before_pause);

    // Played on, then fast to the end: every recorded heading came, the
    // last one stays, and the end is told.
    click(IDC_REPLAY_PLAY);
    ASSERT_TRUE(pump_until([&] { return m_host->headings > before_pause; }, 20000));
    click(IDC_REPLAY_FAST);
    EXPECT_EQ(m_host->mode, MonitorHost::Replay::fast);
    ASSERT_TRUE(pump_until([&] { return m_host->replay_ends > 0; }, 60000));
    EXPECT_EQ(m_host->headings, recorded_headings);
    EXPECT_EQ(m_link->F_GetTvrDataDecoder()->F_GetTvrData()->Heading, last_heading);
    EXPECT_EQ(m_host->replay_commands, (std::vector<WPARAM>{0, 2, 3, 4}));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_host->replay.m_hWnd, IDC_REPLAY_PLAY)));

    // Again, stopped half way: the records are cleared and nothing more comes.
    helm::user::set_file_dialog_answer([&](const helm::user::FileDialogQuestion&) {
        return helm::user::FileDialogChoice{true, run, 0};
    });
    m_host->headings = 0;
    click(IDC_REPLAY_ON);
    helm::user::set_file_dialog_answer(nullptr);
    ASSERT_TRUE(pump_until([&] { return m_host->headings >= 3; }, 20000));
    click(IDC_REPLAY_OFF);
    EXPECT_EQ(m_host->mode, MonitorHost::Replay::off);
    EXPECT_EQ(m_link->F_GetTvrDataDecoder()->F_GetTvrData()->Heading, 0.0f);
    EXPECT_EQ(m_link->F_ReadReplayFile(1000), -1);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_host->replay.m_hWnd, IDC_REPLAY_ON)));
    EXPECT_EQ(m_host->replay_ends, 1);
}

}  // namespace
