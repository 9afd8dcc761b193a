// The road of one setting through the offsets panel, end to end: the
// operator types the lever arm's X and sends; the simulated sensor gets
// one set sentence with its own Y and Z, answers, and gets one save to
// PROM once the answer has come.

#include "helm/dialogs/HelmdialogsRes.h"
#include "panels_link.h"

using namespace app_processes;

namespace {

TEST_F(PanelsLinkTest, LeverArmTypedAndSentReachesTheSensorOnceThenOneSave)
{
    start_sensor();
    connect_and_read();
    C_Q_DlgOffsetSettings& panel = m_host->offsets;
    ASSERT_TRUE(m_host->show(panel, IDD_OFFSET_SETTINGS));
    HWND page = panel.F_GetPage().m_hWnd;
    // The page shows the sensor's lever arm, and takes the operator's input.
    ASSERT_EQ(driver::item_text(page, IDC_LEVER_ARM_Y), "2.000");
    ASSERT_EQ(driver::item_text(page, IDC_LEVER_ARM_Z), "-3.000");
    ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_LEVER_ARM_X)));
    type_into(page, IDC_LEVER_ARM_X, "1.500");

    driver::click(panel.GetDlgItem(IDC_PANEL_SEND)->m_hWnd);
    EXPECT_TRUE(panel.F_IsSendPending());
    ASSERT_TRUE(pump_until([&] { return sent_count("$KVSAV") > 0; }, 20000)) << wire_log();
    // Once the queue is empty a few more ticks go by: nothing goes again.
    ASSERT_TRUE(pump_until([&] { return m_link->F_GetTvrCtrlCmd()->F_GetTailleFifo() == 0; }, 10000));
    const int ticks = m_host->ticks;
    ASSERT_TRUE(pump_until([&] { return m_host->ticks >= ticks + 5; }, 10000));

    EXPECT_EQ(sent_count("$KVLEV,1.500,2.000,-3.000*"), 1) << wire_log();
    const std::string log = wire_log();
    const size_t set = log.find("$KVLEV,1.500,2.000,-3.000*");
    ASSERT_NE(set, std::string::npos);
    const size_t ask = log.find("$KVLEV", set + 1);
    EXPECT_NE(ask, std::string::npos) << "no ask after the set";
    EXPECT_LT(ask, log.find("$KVSAV")) << "the save went before the answer was asked";
    EXPECT_EQ(sent_count("$KVSAV"), 1);
    EXPECT_EQ(driver::item_text(page, IDC_LEVER_ARM_X), "1.500");
    EXPECT_FALSE(panel.F_IsSendPending());
    EXPECT_TRUE(::IsWindowEnabled(panel.GetDlgItem(IDC_PANEL_SEND)->m_hWnd));
}

}  // namespace
