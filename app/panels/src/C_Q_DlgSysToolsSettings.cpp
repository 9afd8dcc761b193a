/*
 * Builds the system tools panel on the generic edit panel with two pages, Ethernet boot and
 * manual, each fed by one group. Each group maps part of the sensor settings block to its page and
 * back. Configuration answers that arrive during a load unlock the restart button. P_OnEnable ties
 * that button to the panel's enabled state. The restart handler queues a one-shot restart command
 * and logs it. P_Send asks before queueing the boot settings, which need a restart, and queues the
 * manual settings without asking.
 */
#include "helm/app/C_Q_DlgSysToolsSettings.h"

#include <cstring>

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/C_Q_DlgLogEvent.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CStringLang.h"

namespace {

constexpr int ethernet_boot_id = 1601;
constexpr int manual_id = 1602;
constexpr int ethernet_boot_answer = 1572;
constexpr int manual_answer = 1573;

bool same_address(const uint8_t* a, const uint8_t* b)
{
    // Compares the four bytes of an address or mask; both pointers must reach at least four bytes.
    return std::memcmp(a, b, 4) == 0;
}

}  // namespace

C_Q_DlgSysToolsSettings::C_Q_DlgSysToolsSettings(CWnd* parent)
    : C_Q_DlgEditPanel(IDD_SYS_TOOLS_SETTINGS, parent, "SysToolsSettings", IDS_CAPTION_SYS_TOOLS, 15016),
      m_bootPage(this), m_manualPage(this)
{
    P_AddPage(&m_bootPage, IDD_RUB_ETHERNET_BOOT, false);
    P_AddPage(&m_manualPage, IDD_RUB_MANUAL, false);
    P_SetPageActions(0, {[this] { m_bootPage.F_InitDialog(); }, [this](bool on) { m_bootPage.F_EnableDialog(on); }});
    P_SetPageActions(1,
                     {[this] { m_manualPage.F_InitDialog(); }, [this](bool on) { m_manualPage.F_EnableDialog(on); }});

    Group boot;
    boot.page = 0;
    boot.codes = {0};
    boot.sendId = ethernet_boot_id;
    boot.answerIds = {ethernet_boot_id, manual_id, ethernet_boot_answer};
    boot.valid = [](const sTVR_SETTINGS& s) { return s.EthBootValid != 0; };
    boot.show = [this](const sTVR_SETTINGS& s) {
        m_bootPage.F_SetIPAdresse(s.EthIpAddress[0], s.EthIpAddress[1], s.EthIpAddress[2], s.EthIpAddress[3]);
        m_bootPage.F_SetNetMask(s.EthNetMask[0], s.EthNetMask[1], s.EthNetMask[2], s.EthNetMask[3]);
        m_bootPage.F_SetModeDHCP(s.EthDhcpMode);
    };
    boot.read = [this](sTVR_SETTINGS& s) {
        m_bootPage.F_GetIPAdresse(s.EthIpAddress[0], s.EthIpAddress[1], s.EthIpAddress[2], s.EthIpAddress[3]);
        m_bootPage.F_GetNetMask(s.EthNetMask[0], s.EthNetMask[1], s.EthNetMask[2], s.EthNetMask[3]);
        // A negative DHCP value from the page leaves the mode already held.
        const int dhcp = m_bootPage.F_GetModeDHCP();
        if (dhcp >= 0)
            s.EthDhcpMode = dhcp;
    };
    boot.copy = [](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) {
        std::memcpy(to.EthIpAddress, from.EthIpAddress, 4);
        std::memcpy(to.EthNetMask, from.EthNetMask, 4);
        to.EthDhcpMode = from.EthDhcpMode;
    };
    // Compares exactly the fields that copy transfers: both four-byte arrays and the DHCP mode.
    boot.same = [](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
        return same_address(a.EthIpAddress, b.EthIpAddress) && same_address(a.EthNetMask, b.EthNetMask) &&
               a.EthDhcpMode == b.EthDhcpMode;
    };
    P_AddGroup(boot);

    Group man;
    man.page = 1;
    man.codes = {0, 1};
    man.sendId = manual_id;
    man.answerIds = {ethernet_boot_id, manual_id, manual_answer};
    man.valid = [](const sTVR_SETTINGS& s) { return s.ManualValid != 0; };
    man.show = [this](const sTVR_SETTINGS& s) {
        m_manualPage.F_SetManSpeed(s.ManualSpeed);
        m_manualPage.F_SetManLatitude(s.ManualLatitude);
    };
    man.read = [this](sTVR_SETTINGS& s) {
        m_manualPage.F_GetManSpeed(&s.ManualSpeed);
        m_manualPage.F_GetManLatitude(&s.ManualLatitude);
    };
    man.copy = [](sTVR_SETTINGS& to, const sTVR_SETTINGS& from) {
        to.ManualSpeed = from.ManualSpeed;
        to.ManualLatitude = from.ManualLatitude;
    };
    man.same = [](const sTVR_SETTINGS& a, const sTVR_SETTINGS& b) {
        return a.ManualSpeed == b.ManualSpeed && a.ManualLatitude == b.ManualLatitude;
    };
    P_AddGroup(man);
}

std::vector<int> C_Q_DlgSysToolsSettings::F_Buttons() const
{
    return {IDC_PANEL_SEND, IDC_PANEL_CANCEL, IDC_SYS_TOOLS_RESTART};
}

void C_Q_DlgSysToolsSettings::P_OnCnfAnswer(int id)
{
    // Any configuration answer during a load unlocks restart; the flag stays set until a restart
    // is sent.
    if (F_LoadInProcess())
        m_restartAllowed = true;
    C_Q_DlgEditPanel::P_OnCnfAnswer(id);
}

void C_Q_DlgSysToolsSettings::P_OnEnable(bool enable)
{
    C_Q_DlgEditPanel::P_OnEnable(enable);
    // Restart needs both an enabled panel and an unlocked restart; the base runs first, so this
    // overrides whatever state it gave the button.
    if (CWnd* restart = GetDlgItem(IDC_SYS_TOOLS_RESTART))
        restart->EnableWindow(enable && m_restartAllowed);
}

void C_Q_DlgSysToolsSettings::P_Send()
{
    if (F_IsEdited(ethernet_boot)) {
        // Cancel drops the boot edit so it is not queued later; the manual edit is queued either
        // way.
        if (F_Ask(IDS_RESTART_NEEDED, IDS_CAPTION_SYS_TOOLS, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
            F_QueueIfEdited(ethernet_boot);
        else
            P_DropEdit(ethernet_boot);
    }
    F_QueueIfEdited(manual);
    P_AfterSend();
}

UINT C_Q_DlgSysToolsSettings::F_CloseQuestion(bool byCloseBox) const
{
    // Picks the question text by whether closing came from the close box or from cancel.
    return byCloseBox ? IDS_CLOSE_ANYWAY : IDS_CANCEL_ANYWAY;
}

BOOL C_Q_DlgSysToolsSettings::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_SYS_TOOLS_RESTART && HIWORD(wParam) == BN_CLICKED) {
        on_restart();
        return TRUE;
    }
    return C_Q_DlgEditPanel::OnCommand(wParam, lParam);
}

void C_Q_DlgSysToolsSettings::on_restart()
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    // Does nothing without a server or before a load answer has unlocked restart.
    if (!commands || !m_restartAllowed)
        return;
    if (F_Ask(IDS_RESTART_ASK, IDS_RESTART_SYS, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The flag and button are cleared before sending, so another click cannot queue a second
    // restart until a new load answer arrives.
    m_restartAllowed = false;
    if (CWnd* restart = GetDlgItem(IDC_SYS_TOOLS_RESTART))
        restart->EnableWindow(FALSE);
    // Sent once: the link drops it from the queue as it goes.
    commands->F_AddNewMsgFifo(restart_id, 1, false, 0);
    // The event is logged only if the log window exists; GetBuffer and ReleaseBuffer bracket
    // passing the text as a writable buffer.
    if (m_links.log && m_links.log->m_hWnd) {
        CStringLang text;
        text.LoadString(IDS_RESTART_SYS);
        m_links.log->F_InsertEvent(0, text.GetBuffer(0));
        text.ReleaseBuffer();
    }
}
