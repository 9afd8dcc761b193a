// The monitoring dialogs against the real sensor link: a window playing the
// main program's main window, which drives the loading-state and
// replay-control dialogs from the link's messages as the main window does,
// over a real Portserver and the talvor-sim program on a pseudo-terminal,
// in the test program's own station.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../portserver/server_fixture.h"
#include "afxcmn.h"
#include "helm/dialogs/C_Q_DlgLoadingState.h"
#include "helm/dialogs/C_Q_DlgReplayCtrl.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/user/testing/driver.h"
#include "helm/toolkit/testing/profiles.h"

namespace dialogs_processes {

// What the main window does with the link's and the dialogs' messages:
// the command queue and the loading dialog at each tick of timer 1 while
// connected, the load's start and end, and the replay-control dialog's
// commands mapped onto the link's playback, read at each tick of timer 3.
class MonitorHost : public CWnd {
public:
    static constexpr UINT tick_ms = 100;  // the main window's timer 1
    enum class Replay { off, playing, paused, fast };

    explicit MonitorHost(C_Q_Server& link) : m_link(link) {}

    C_Q_DlgLoadingState loading;
    C_Q_DlgReplayCtrl replay;

    // What the host saw.
    std::vector<int> progress;  // the bar at each tick of a load
    std::vector<bool> shown;    // whether the dialog showed then
    int disconnections = 0;
    int load_starts = 0;
    int load_ends = 0;
    int headings = 0;  // heading messages
    std::vector<WPARAM> replay_commands;
    int replay_ends = 0;
    Replay mode = Replay::off;
    int replay_ticks = 0;  // ticks of timer 3 so far
    int queue_ticks = 0;   // ticks of timer 1 so far

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == queue_timer)
            on_queue_tick();
        else if (message == WM_TIMER && wParam == replay_timer)
            on_replay_tick();
        else if (message == C_Q_Server::F_GetServerConnectionStateMessage())
            on_connection_state(wParam);
        else if (message == C_Q_TvrCtrlCmd::F_GetTvrStartLoadMsg())
            on_load_start();
        else if (message == C_Q_DlgLoadingState::F_GetFinChargementMsg())
            ++load_ends;
        else if (message == C_Q_TvrData::F_GetTvrDataMsg())
            headings += lParam == TVR_DATA_HEADING ? 1 : 0;
        else if (message == C_Q_DlgReplayCtrl::F_GetReplayCtrlMessage())
            on_replay_command(wParam);
        else if (message == C_Q_Server::F_GetReplayMessage())
            on_replay_end();
        else
            return CWnd::WindowProc(message, wParam, lParam);
        return 0;
    }

private:
    static constexpr UINT_PTR queue_timer = 1;
    static constexpr UINT_PTR replay_timer = 3;

    unsigned queued() { return m_link.F_GetTvrCtrlCmd()->F_GetTailleFifo(); }

    void on_connection_state(WPARAM state)
    {
        if (state == SERVER_STATE_CONNECTED)
            SetTimer(queue_timer, tick_ms);
        else if (state == SERVER_STATE_DISCONNECTED) {
            ++disconnections;
            KillTimer(queue_timer);
        }
    }
    void on_load_start()
    {
        ++load_starts;
        loading.F_InitProgressDlg(queued());
    }
    void on_queue_tick()
    {
        ++queue_ticks;
        const bool loading_before = loading.F_GetLoadInProcess();
        loading.F_UpdateDialog(queued());
        if (loading_before) {
            progress.push_back(int(loading.SendDlgItemMessage(IDC_LOADING_PROGRESS, PBM_GETPOS)));
            shown.push_back(loading.IsWindowVisible() != FALSE);
        }
        m_link.F_AskSendFrameToSystem();
    }
    void on_replay_command(WPARAM command)
    {
        replay_commands.push_back(command);
        switch (command) {
        case C_Q_DlgReplayCtrl::playback_on:
            if (m_link.F_StartReplayFile(replay.F_GetReplayFile()) == 0) {
                replay.F_ShowPlayBack(true);
                mode = Replay::playing;
                SetTimer(replay_timer, tick_ms);
            }
            break;
        case C_Q_DlgReplayCtrl::playback_off:
            m_link.F_StopReplayFile();
            stop_replay();
            break;
        case C_Q_DlgReplayCtrl::pause: mode = Replay::paused; break;
        case C_Q_DlgReplayCtrl::play: mode = Replay::playing; break;
        case C_Q_DlgReplayCtrl::fast_forward: mode = Replay::fast; break;
        default: break;
        }
    }
    void on_replay_tick()
    {
        ++replay_ticks;
        if (mode == Replay::playing)
            m_link.F_ReadReplayFile(tick_ms);
        else if (mode == Replay::fast)
            m_link.F_ReadReplayFile(4 * tick_ms);
    }
    void on_replay_end()
    {
        ++replay_ends;
        stop_replay();
    }
    void stop_replay()
    {
        mode = Replay::off;
        KillTimer(replay_timer);
        replay.F_ShowPlayBack(false);
    }

    C_Q_Server& m_link;
};

class MonitorLinkTest : public helm::portserver::testing::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        m_link = std::make_unique<C_Q_Server>();
        m_link->F_UpdateCheminSoft(m_dir.path().c_str(), false, 0);
        m_host = std::make_unique<MonitorHost>(*m_link);
        ASSERT_TRUE(m_host->CreateEx(0, nullptr, "Helmsight", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                     nullptr));
        m_app.SetCurrentHandles();
        m_app.m_pMainWnd = m_host.get();
    }
    void TearDown() override
    {
        // The link lets go of the port before the server is asked to close,
        // and its threads, which post to the host, end before the host goes.
        m_link->F_DisconnectCnxSystem();
        m_link.reset();
        m_host->loading.DestroyWindow();
        m_host->replay.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        m_host->DestroyWindow();
        m_host.reset();
        ServerTest::TearDown();
        m_sim.stop();
    }

    // The simulator on the pseudo-terminal that COM1 names, the server, and
    // the link connected to it as the main program connects.
    void connect(std::vector<std::string> args)
    {
        args.insert(args.begin(), "--pty");
        ASSERT_TRUE(m_sim.start(args));
        setenv("HELM_COM1", m_sim.where().c_str(), 1);
        ASSERT_EQ(F_RunServerInSleepMode(0), 1);
        ASSERT_TRUE(helm::test::eventually(helm::portserver::testing::server_running, 10000));
        sCNX_PARAM param{19200, 1, 2, 0, 1, {0, 0, 0, 0}, 0};
        ASSERT_EQ(m_link->F_ConnectToSystem(CNX_TYPE_SERIAL, 1, &param), 0);
        ASSERT_TRUE(pump_until([&] { return m_link->F_GetCnxSystemState() == 1; }, 20000));
    }

    template <class Done>
    static bool pump_until(Done done, int timeout_ms)
    {
        return helm::user::testing::pump_until(done, timeout_ms);
    }

    CWinApp m_app{"Helmsight"};
    helm::toolkit::testing::PrivateProfile m_profile{m_app, "Helmsight.ini"};
    helm::sensorlink::testing::SimulatorProcess m_sim;
    std::unique_ptr<C_Q_Server> m_link;
    std::unique_ptr<MonitorHost> m_host;
};

}  // namespace dialogs_processes
