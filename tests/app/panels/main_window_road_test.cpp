// The road of one setting through the program's own main window: the main
// window starts Portserver, reconnects the link named in its settings to
// the simulated sensor, and routes the sensor's answers to the offsets
// panel it opens from its button; the operator types the lever arm's X and
// sends, and the sensor gets one set sentence with its own Y and Z, then
// one save to PROM.

#include <unistd.h>

#include <climits>
#include <memory>

#include "helm/app/C_Q_DlgMain.h"
#include "helm/app/HelmsightRes.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/toolkit/testing/profiles.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/testing/driver.h"
#include "panels_link.h"

namespace {

namespace driver = helm::user::testing;

class MainWindowRoadTest : public helm::portserver::testing::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The main window makes its folders in the current directory.
        ASSERT_NE(::getcwd(m_cwd, sizeof m_cwd), nullptr);
        ASSERT_EQ(::chdir(m_dir.path().c_str()), 0);
        m_app = std::make_unique<C_Q_MainApp>();
        m_app->SetCurrentHandles();
        m_profile = std::make_unique<helm::toolkit::testing::PrivateProfile>(*m_app, "Helmsight.ini");
        helm::user::set_message_box_answer([this](const helm::user::MessageBoxQuestion& q) {
            m_boxes.push_back(q.text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        helm::user::set_message_box_answer(nullptr);
        if (m_app) {
            m_app->m_server.F_DisconnectCnxSystem();
            driver::pump_until([&] { return m_app->m_server.F_GetCnxSystemState() <= 0; }, 10000);
        }
        if (m_main && m_main->m_hWnd)
            m_main->DestroyWindow();
        if (m_app)
            m_app->m_pMainWnd = nullptr;
        m_main.reset();
        ServerTest::TearDown();
        m_sim.stop();
        m_profile.reset();
        m_app.reset();
        ASSERT_EQ(::chdir(m_cwd), 0);
    }
    std::string wire_log() const { return helm::test::read_file(m_wire); }
    int sent_count(const std::string& text) const { return app_processes::count_in(wire_log(), text); }

    char m_cwd[PATH_MAX] = {};
    std::unique_ptr<C_Q_MainApp> m_app;
    std::unique_ptr<helm::toolkit::testing::PrivateProfile> m_profile;
    std::unique_ptr<C_Q_DlgMain> m_main;
    helm::sensorlink::testing::SimulatorProcess m_sim;
    std::string m_wire;
    std::vector<std::string> m_boxes;
};

TEST_F(MainWindowRoadTest, LeverArmTypedInThePanelOfTheMainWindowReachesTheSensorOnceThenOneSave)
{
    m_wire = m_dir.file("wire.log");
    m_pty.reset();  // COM1 is the simulator's terminal
    ASSERT_TRUE(m_sim.start({"--pty", "--wire-log", m_wire}));
    setenv("HELM_COM1", m_sim.where().c_str(), 1);
    // The link the main window reconnects: serial, COM1.
    m_app->WriteProfileInt("Parameters", "CnxType", 1);
    m_app->WriteProfileInt("Parameters", "CnxHandle", 1);

    m_main = std::make_unique<C_Q_DlgMain>(*m_app);
    ASSERT_TRUE(m_main->Create(IDD_HELMSIGHT_DIALOG, nullptr));
    m_app->m_pMainWnd = m_main.get();
    m_main->ShowWindow(SW_SHOW);
    C_Q_Server& link = m_app->m_server;
    C_Q_TvrCtrlCmd* commands = link.F_GetTvrCtrlCmd();
    // The main window started the server, connected, and read the sensor.
    ASSERT_TRUE(driver::pump_until([&] { return link.F_GetCnxSystemState() == 1; }, 40000)) << wire_log();
    ASSERT_TRUE(driver::pump_until(
        [&] {
            // The progress window goes at the next turn of the queue once the reading is over.
            return commands->F_GetTvrSystemType() == TVR_MODEL_TALVOR4 && commands->F_GetTailleFifo() == 0 &&
                   !m_app->m_loadingState.F_GetLoadInProcess() && !m_app->m_loadingState.IsWindowVisible();
        },
        100000))
        << wire_log();

    HWND button = m_main->GetDlgItem(IDC_BUTTON_OFFSET_SETTINGS)->m_hWnd;
    driver::click(button);
    C_Q_DlgOffsetSettings& panel = m_main->F_GetOffsets();
    ASSERT_TRUE(driver::pump_until([&] { return panel.m_hWnd && panel.IsWindowVisible(); }, 10000));
    HWND page = panel.F_GetPage().m_hWnd;
    ASSERT_EQ(driver::item_text(page, IDC_LEVER_ARM_Y), "2.000");
    ASSERT_EQ(driver::item_text(page, IDC_LEVER_ARM_Z), "-3.000");
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_LEVER_ARM_X)));
    HWND x = ::GetDlgItem(page, IDC_LEVER_ARM_X);
    driver::focus(x);
    ::SendMessage(x, EM_SETSEL, 0, -1);
    driver::type("1.500");
    driver::press_tab();
    driver::pump_until_idle();

    driver::click(panel.GetDlgItem(IDC_PANEL_SEND)->m_hWnd);
    ASSERT_TRUE(driver::pump_until([&] { return sent_count("$KVSAV") > 0; }, 20000)) << wire_log();
    ASSERT_TRUE(driver::pump_until([&] { return commands->F_GetTailleFifo() == 0; }, 10000));
    // The save goes only once the queue holds nothing else, and the link
    // drops it as it sends it: with the queue empty, the line is complete.
    EXPECT_EQ(sent_count("$KVLEV,1.500,2.000,-3.000*"), 1) << wire_log();
    const std::string log = wire_log();
    const size_t set = log.find("$KVLEV,1.500,2.000,-3.000*");
    ASSERT_NE(set, std::string::npos);
    EXPECT_LT(log.find("$KVLEV", set + 1), log.find("$KVSAV")) << "the save went before the answer was asked";
    EXPECT_EQ(sent_count("$KVSAV"), 1);
    EXPECT_EQ(driver::item_text(page, IDC_LEVER_ARM_X), "1.500");
    EXPECT_FALSE(panel.F_IsSendPending());
    EXPECT_EQ(commands->F_GetAllTvrCnfSys()->LeverArm.X, 1.5f);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
