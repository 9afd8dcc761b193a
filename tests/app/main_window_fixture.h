// The main window in this process as the program runs it: the application
// object, its controls registered from beside the program, the main
// dialog opened on a settings file of the test's own, which starts a real
// Portserver and connects through it to the talvor-sim program (on the
// pseudo-terminal that COM1 names), in the test program's own station and
// working directory. The simulator takes commands through its control
// FIFO (data off and on, status bits).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "helm/app/C_Q_DlgMain.h"
#include "helm/app/C_Q_MainApp.h"
#include "helm/app/HelmsightRes.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/server_interface.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/test/support.h"
#include "helm/toolkit/testing/profiles.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/testing/driver.h"

namespace app_processes {

namespace driver = helm::user::testing;

inline bool server_running() { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr; }

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AfxEnableControlContainer(); }
    void SetUp() override
    {
        char cwd[4096] = {};
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_cwd = cwd;
        // The folders the program makes (LogFile, DebugFile...) go here.
        ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
        setenv("HELM_PORTLINK_INI", m_dir.file("Portserver.ini").c_str(), 1);
        m_app.SetCurrentHandles();
        m_app.P_RegisterControls();
        s_states = &m_states;
        C_Q_DlgMain::s_onState = [](const char* text) { s_states->push_back(text); };
        helm::user::set_message_box_answer([this](const helm::user::MessageBoxQuestion& q) {
            m_questions.push_back(q);
            return m_answer;
        });
    }
    void TearDown() override
    {
        if (m_main && m_main->m_hWnd) {
            // Closed as the operator closes it, so that the link lets go of
            // the port and the server closes before the next test.
            m_answer = IDYES;
            m_main->PostMessage(WM_CLOSE, 0, 0);
            driver::pump_until([&] { return closed(); },
                               20000);
            m_main->DestroyWindow();
        }
        m_app.m_server.F_DisconnectCnxSystem();
        m_app.m_pMainWnd = nullptr;
        m_main.reset();
        if (server_running()) {
            F_StopServer();
            helm::test::eventually([] { return !server_running(); }, 10000);
        }
        if (pid_t pid = helm::test::child_process("Portserver"))
            ::kill(pid, SIGKILL);
        m_sim.stop();
        if (m_control >= 0)
            close(m_control);
        helm::user::set_message_box_answer(nullptr);
        C_Q_DlgMain::s_onState = nullptr;
        s_states = nullptr;
        ASSERT_EQ(chdir(m_cwd.c_str()), 0);
    }

    // The simulator on the terminal of COM1, its control FIFO open.
    void start_sensor()
    {
        const std::string fifo = m_dir.file("sim-control");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_TRUE(m_sim.start({"--pty", "--model", "TALV4", "--period", "100", "--control", fifo}));
        setenv("HELM_COM1", m_sim.where().c_str(), 1);
        // The simulator holds it open: the open does not wait.
        m_control = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(m_control, 0);
    }
    void sensor_command(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(write(m_control, text.data(), text.size()), ssize_t(text.size()));
    }

    // The main window opened as the program opens it, on `settings`.
    void open_main_window(const std::string& settings = "[Parameters]\r\nCnxType=1\r\nCnxHandle=1\r\n")
    {
        helm::test::write_file(m_profile.path(), settings);
        m_main = std::make_unique<C_Q_DlgMain>(m_app);
        m_app.m_pMainWnd = m_main.get();
        ASSERT_TRUE(m_main->Create(IDD_HELMSIGHT_DIALOG, nullptr));
    }
    // Connected and the whole reading of the sensor done.
    void open_and_load()
    {
        start_sensor();
        open_main_window();
        ASSERT_TRUE(pump_until([&] { return loaded(); }, 100000)) << states();
    }
    bool loaded()
    {
        const std::vector<std::string> tail{"Loading...", "Connected"};
        return m_states.size() >= 2 && std::equal(tail.begin(), tail.end(), m_states.end() - 2) &&
               m_app.m_server.F_GetTvrCtrlCmd()->F_GetTailleFifo() == 0;
    }
    bool closed() const { return !m_main->IsWindowVisible(); }

    template <class Done>
    static bool pump_until(Done done, int timeout_ms)
    {
        return driver::pump_until(done, timeout_ms);
    }
    std::string states() const
    {
        std::string out;
        for (const std::string& s : m_states)
            out += s + "; ";
        return out;
    }

    helm::test::TempDir m_dir;
    std::string m_cwd;
    C_Q_MainApp m_app;
    helm::toolkit::testing::PrivateProfile m_profile{m_app, "Helmsight.ini"};
    helm::toolkit::testing::LanguageChoice m_language;
    helm::sensorlink::testing::SimulatorProcess m_sim;
    int m_control = -1;
    std::unique_ptr<C_Q_DlgMain> m_main;
    std::vector<std::string> m_states;
    std::vector<helm::user::MessageBoxQuestion> m_questions;
    int m_answer = IDNO;
    static inline std::vector<std::string>* s_states = nullptr;
};

}  // namespace app_processes
