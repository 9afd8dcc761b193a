// The edit cycle of one page of each panel, end to end: the operator
// changes one value and sends; the simulated sensor gets that group's set
// sentence once, answers it, and gets one save to PROM; the page then
// shows the value.

#include <functional>

#include "helm/dialogs/HelmdialogsRes.h"
#include "panels_link.h"

using namespace app_processes;

namespace {

struct Cycle {
    const char* name;
    std::function<C_Q_DlgEditPanel&(helm::app::testing::PanelHost&)> panel;
    UINT templateId;
    int page;  // its place in the panel's column
    int setId;
    // The operator's change on the shown page; what the page must show after.
    std::function<std::string(helm::app::testing::PanelHost&)> change;
    std::function<std::string(helm::app::testing::PanelHost&)> shown;
};

std::string combo_text(HWND combo)
{
    const int index = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    char text[128] = {};
    if (index >= 0)
        ::SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(PanelsLinkTest, EachPanelsPageGoesToTheSensorOnceThenOneSave)
{
    const Cycle cycles[] = {
        {"output port's rate", [](auto& h) -> C_Q_DlgEditPanel& { return h.io; }, IDD_IO_SETTINGS, C_Q_DlgIOSettings::output_protocol, 1561,
         [](auto& h) {
             HWND rate = ::GetDlgItem(h.io.F_GetOutputPage().m_hWnd, IDC_OUT_RATE);
             // The next rate, by the keyboard.
             driver::focus(rate);
             driver::press(VK_DOWN);
             driver::pump_until_idle();
             return combo_text(rate);
         },
         [](auto& h) { return combo_text(::GetDlgItem(h.io.F_GetOutputPage().m_hWnd, IDC_OUT_RATE)); }},
        {"UTC input's PPS mode", [](auto& h) -> C_Q_DlgEditPanel& { return h.external; }, IDD_EXT_CAPTEUR_SETTINGS,
         0, 1594,
         [](auto& h) {
             HWND check = ::GetDlgItem(h.external.F_GetPage().m_hWnd, IDC_CHECK_PPS);
             const bool was = ::SendMessage(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
             driver::click(check);
             return std::string(was ? "off" : "on");
         },
         [](auto& h) {
             HWND check = ::GetDlgItem(h.external.F_GetPage().m_hWnd, IDC_CHECK_PPS);
             return std::string(::SendMessage(check, BM_GETCHECK, 0, 0) == BST_CHECKED ? "on" : "off");
         }},
        {"manual speed", [](auto& h) -> C_Q_DlgEditPanel& { return h.tools; }, IDD_SYS_TOOLS_SETTINGS, 1, 1602,
         [this](auto& h) {
             type_into(h.tools.F_GetManualPage().m_hWnd, IDC_EDIT_SPEED, "8.75");
             return std::string("8.75");
         },
         [](auto& h) { return driver::item_text(h.tools.F_GetManualPage().m_hWnd, IDC_EDIT_SPEED); }},
    };

    start_sensor();
    connect_and_read();
    C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
    for (const Cycle& cycle : cycles) {
        SCOPED_TRACE(cycle.name);
        C_Q_DlgEditPanel& panel = cycle.panel(*m_host);
        ASSERT_TRUE(m_host->show(panel, cycle.templateId));
        driver::pump_until_idle();
        ASSERT_TRUE(unfold(panel, cycle.page));
        const int saves = sent_count("$KVSAV");
        const std::string wanted = cycle.change(*m_host);
        driver::pump_until_idle();
        ASSERT_TRUE(panel.F_IsEdited(0) || panel.F_IsEdited(1) || panel.F_IsEdited(2)) << "no change was seen";

        driver::click(panel.GetDlgItem(IDC_PANEL_SEND)->m_hWnd);
        ASSERT_TRUE(commands->F_IsInFifo(cycle.setId));
        // The sentence this set makes, from the edited settings.
        CString frame;
        commands->P_MakeTvrFrame(uint16_t(cycle.setId), 1, &frame);
        std::string set(frame);
        set = set.substr(0, set.find('\r'));
        ASSERT_TRUE(pump_until([&] { return sent_count("$KVSAV") > saves; }, 20000)) << wire_log();
        ASSERT_TRUE(pump_until([&] { return commands->F_GetTailleFifo() == 0; }, 10000));
        const int ticks = m_host->ticks;
        ASSERT_TRUE(pump_until([&] { return m_host->ticks >= ticks + 5; }, 10000));
        EXPECT_EQ(sent_count(set), 1) << set;
        EXPECT_EQ(sent_count("$KVSAV"), saves + 1);
        EXPECT_EQ(cycle.shown(*m_host), wanted);
        EXPECT_FALSE(panel.F_IsSendPending());
        panel.ShowWindow(SW_HIDE);
    }
}

}  // namespace
