// The link and files panel connecting and disconnecting the sensor through
// a real Portserver and the simulated Talvor, as the operator does it.

#include "helm/dialogs/HelmdialogsRes.h"
#include "panels_link.h"

using namespace app_processes;

namespace {

TEST_F(PanelsLinkTest, LinkPageConnectsAndDisconnectsTheSensor)
{
    start_sensor();
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    ASSERT_TRUE(m_host->show(panel, IDD_IHM_SETTINGS));
    // With a port listed, the link page opens unfolded (no state stored).
    EXPECT_TRUE(panel.F_IsExpanded(C_Q_DlgIhmSettings::link_page));
    C_Q_RubSerialEthernetRepSettings& page = panel.F_GetLinkPage();
    ASSERT_TRUE(driver::pick_combo_text(::GetDlgItem(page.m_hWnd, IDC_LIST_SERIAL_PORT), "COM 1 "));

    driver::click(::GetDlgItem(page.m_hWnd, IDC_BUTTON_CONNECT_SERIAL));
    ASSERT_TRUE(pump_until([&] { return m_link->F_GetCnxSystemState() == 1; }, 20000));
    ASSERT_TRUE(pump_until([&] { return !m_host->states.empty() && m_host->states.back() == 0; }, 10000));
    EXPECT_EQ(m_host->states.front(), SERVER_STATE_CONNECTING);
    EXPECT_EQ(m_link->F_GetCnxSystemType(), 1);
    EXPECT_EQ(::SendDlgItemMessage(page.m_hWnd, IDC_BUTTON_CONNECT_SERIAL, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The sensor answers the reading: the link knows its model.
    ASSERT_TRUE(pump_until([&] { return m_link->F_GetTvrCtrlCmd()->F_GetTvrSystemType() != 0; }, 30000));

    // The same button again: the link is let go.
    driver::click(::GetDlgItem(page.m_hWnd, IDC_BUTTON_CONNECT_SERIAL));
    ASSERT_TRUE(pump_until([&] { return m_link->F_GetCnxSystemState() == 0; }, 20000));
    ASSERT_TRUE(pump_until([&] { return m_host->states.back() == SERVER_STATE_DISCONNECTED; }, 10000));
    EXPECT_EQ(::SendDlgItemMessage(page.m_hWnd, IDC_BUTTON_CONNECT_SERIAL, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(PanelsLinkTest, LinkPageFoldingIsReadBackFromTheProfile)
{
    m_app.WriteProfileInt("ExpandedState", "IhmSettings-0", 0);
    start_sensor();
    ASSERT_TRUE(m_host->show(m_host->ihm, IDD_IHM_SETTINGS));
    EXPECT_FALSE(m_host->ihm.F_IsExpanded(C_Q_DlgIhmSettings::link_page));
}

}  // namespace
