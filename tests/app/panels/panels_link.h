// The panels against the real sensor link: the host window that plays the
// main window, a real Portserver and the talvor-sim program on the
// pseudo-terminal that COM1 names, in the test program's own station.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../portserver/server_fixture.h"
#include "helm/app/PanelsRes.h"
#include "helm/app/testing/panel_host.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/test/support.h"
#include "helm/toolkit/testing/profiles.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/testing/driver.h"

namespace app_processes {

namespace driver = helm::user::testing;

// How many times `text` stands in `log`.
inline int count_in(const std::string& log, const std::string& text)
{
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

class PanelsLinkTest : public helm::portserver::testing::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        m_app.SetCurrentHandles();
        m_link = std::make_unique<C_Q_Server>();
        m_link->F_UpdateCheminSoft(m_dir.path().c_str(), false, 0);
        m_host = std::make_unique<helm::app::testing::PanelHost>(*m_link);
        ASSERT_TRUE(m_host->create(m_app));
        m_host->ihm.F_SetFolders(m_dir.path().c_str());
        helm::user::set_message_box_answer([this](const helm::user::MessageBoxQuestion& q) {
            m_boxes.push_back(q.text);
            return m_answer;
        });
    }
    void TearDown() override
    {
        helm::user::set_message_box_answer(nullptr);
        // The link lets go of the port before the server is asked to close,
        // and its threads, which post to the host, end before the host goes.
        m_link->F_DisconnectCnxSystem();
        m_link.reset();
        m_host->destroy(m_app);
        m_host.reset();
        ServerTest::TearDown();
        m_sim.stop();
    }

    // The simulator on the terminal of COM1 (its wire log in the test's
    // folder), the server started as the main window starts it, and the
    // ports listed as at the server's start.
    void start_sensor(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), {"--pty", "--wire-log", wire_log_path()});
        m_wire_log_path = wire_log_path();
        ASSERT_TRUE(m_sim.start(args));
        setenv("HELM_COM1", m_sim.where().c_str(), 1);
        ASSERT_EQ(F_RunServerInSleepMode(0), 1);
        ASSERT_TRUE(helm::test::eventually(helm::portserver::testing::server_running, 10000));
        m_link->F_CheckAndListValidSerialPort();
        m_link->F_CheckAndListValidSocketPort();
        ASSERT_GT(m_link->F_GetTailleListSerialPort(), 0u);
    }
    // The link connected on COM1 as the main window reconnects it, then
    // the whole reading of the sensor done.
    void connect_and_read()
    {
        sCNX_PARAM param{19200, 1, 2, 0, 1, {0, 0, 0, 0}, 8110};
        const int ends = m_host->load_ends;
        ASSERT_EQ(m_link->F_ConnectToSystem(CNX_TYPE_SERIAL, 1, &param), 0);
        ASSERT_TRUE(pump_until([&] { return m_link->F_GetCnxSystemState() == 1; }, 20000));
        ASSERT_TRUE(pump_until([&] { return m_host->load_ends > ends; }, 100000));
    }
    // The operator replaces the text of an edit and leaves it.
    void type_into(HWND dialog, int id, const char* text)
    {
        HWND edit = ::GetDlgItem(dialog, id);
        driver::focus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        driver::type(text);
        driver::press_tab();
        driver::pump_until_idle();
    }
    // A fresh sensor in place of the first: the link let go, the server
    // closed and started again on the new terminal, the new wire log apart.
    void restart_sensor()
    {
        m_link->F_DisconnectCnxSystem();
        ASSERT_TRUE(pump_until([&] { return m_link->F_GetCnxSystemState() == 0; }, 20000));
        F_StopServer();
        ASSERT_TRUE(pump_until([] { return !helm::portserver::testing::server_running(); }, 10000));
        m_sim.stop();
        ++m_sensors;
        start_sensor();
    }
    std::string wire_log_path() const { return m_dir.file("wire" + std::to_string(m_sensors) + ".log"); }
    std::string wire_log() const { return helm::test::read_file(m_wire_log_path); }
    // How many times `text` went over the line.
    int sent_count(const std::string& text) const { return count_in(wire_log(), text); }

    template <class Done>
    static bool pump_until(Done done, int timeout_ms)
    {
        return driver::pump_until(done, timeout_ms);
    }

    CWinApp m_app{"Helmsight"};
    helm::toolkit::testing::PrivateProfile m_profile{m_app, "Helmsight.ini"};
    helm::sensorlink::testing::SimulatorProcess m_sim;
    std::unique_ptr<C_Q_Server> m_link;
    std::unique_ptr<helm::app::testing::PanelHost> m_host;
    std::vector<std::string> m_boxes;
    int m_answer = IDOK;
    int m_sensors = 0;
    std::string m_wire_log_path;
};

using helm::app::testing::unfold;

}  // namespace app_processes
