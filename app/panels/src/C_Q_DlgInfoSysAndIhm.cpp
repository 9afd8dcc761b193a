/*
 * Shows a dialog of read-only sensor identity texts, taken from the server's settings block: the
 * DSP and MPC firmware and loader versions and the serial number. It also has buttons that open an
 * about box and a remote support window. OnInitDialog translates the window, sets its icon and
 * caption, restores the saved placement and fills the fields. F_UpdateTexts can be called again
 * later, and F_Reset blanks the fields. Closing hides the dialog rather than destroying it, saving
 * its placement first, so the same object can be shown again.
 */
#include "helm/app/C_Q_DlgInfoSysAndIhm.h"

#include <cstring>
#include <string>

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/MonitorDialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"
#include "helm/toolkit/WidgetryFunctions.h"

namespace {

// Key under the "Window State" section, shared by the load in OnInitDialog and the save in P_Hide,
// so the placement round-trips only while both use it.
constexpr const char* placement_key = "InfoDlg";
constexpr UINT icon_id = 15008;

}  // namespace

C_Q_DlgInfoSysAndIhm::C_Q_DlgInfoSysAndIhm(CWnd* parent) : CDialog(IDD_INFO_SYS_AND_IHM, parent) {}

BOOL C_Q_DlgInfoSysAndIhm::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    if (HICON icon = ::LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(icon_id), RT_GROUP_ICON), MAKEINTRESOURCE(icon_id)))
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    CStringLang caption;
    if (caption.LoadString(IDS_CAPTION_INFO))
        SetWindowText(caption);
    CWindowTools::F_WindowStateLoad(*AfxGetApp(), *this, "Window State", placement_key, false, true);
    F_UpdateTexts();
    return TRUE;
}

int C_Q_DlgInfoSysAndIhm::F_UpdateTexts()
{
    // Returns -1 before the window exists so callers can tell the update was skipped; with no
    // server linked the fields keep whatever they already show.
    if (!m_hWnd)
        return -1;
    if (!m_links.server)
        return 0;
    const sTVR_SETTINGS* read = m_links.server->F_GetTvrCtrlCmd()->F_GetAllTvrCnfSys();
    auto show = [&](int id, const char* text) {
        // The settings texts are fixed-size buffers that may lack a terminator: strnlen caps the
        // copy at TVR_TEXT_SIZE, so a buffer filled to its end is shown without reading past it.
        SetDlgItemText(id, std::string(text, strnlen(text, TVR_TEXT_SIZE)).c_str());
    };
    show(IDC_INFO_DSP_FIRMWARE, read->DspFirmware);
    show(IDC_INFO_DSP_LOADER, read->DspLoader);
    show(IDC_INFO_MPC_FIRMWARE, read->MpcFirmware);
    show(IDC_INFO_MPC_LOADER, read->MpcLoader);
    show(IDC_INFO_SERIAL_NUMBER, read->SerialNumber);
    return 0;
}

int C_Q_DlgInfoSysAndIhm::F_Reset()
{
    if (!m_hWnd)
        return -1;
    for (int id : {IDC_INFO_DSP_FIRMWARE, IDC_INFO_DSP_LOADER, IDC_INFO_MPC_FIRMWARE, IDC_INFO_MPC_LOADER,
                   IDC_INFO_SERIAL_NUMBER})
        SetDlgItemText(id, "");
    return 0;
}

void C_Q_DlgInfoSysAndIhm::P_Hide()
{
    if (IsWindowVisible())
        CWindowTools::F_WindowStateSave(*AfxGetApp(), *this, "Window State", placement_key);
    ShowWindow(SW_HIDE);
    EndDialog(IDCANCEL);
}

BOOL C_Q_DlgInfoSysAndIhm::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_INFO_ABOUT) {
        LoadAboutBox(this);
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_INFO_SUPPORT) {
        show_remote_support();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT C_Q_DlgInfoSysAndIhm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The close box is routed to P_Hide, which saves the placement, hides and ends the dialog
    // instead of the default close handling.
    if (message == WM_CLOSE) {
        P_Hide();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void C_Q_DlgInfoSysAndIhm::show_remote_support()
{
    // The support window is created on first use, parented to the main window, and reused
    // afterwards; if Create fails nothing is shown.
    if (!m_remoteSupport.m_hWnd && !m_remoteSupport.Create(IDD_REMOTE_SUPPORT, AfxGetMainWnd()))
        return;
    if (!m_remoteSupport.IsWindowVisible())
        m_remoteSupport.ShowWindow(SW_SHOW);
    m_remoteSupport.SetFocus();
    m_remoteSupport.F_SetBtnCnxViewer(0);
}
