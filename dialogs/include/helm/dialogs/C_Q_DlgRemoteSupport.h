// C_Q_DlgRemoteSupport: where the remote-support connection stands, and
// the button with which the operator asks the main window
// ("VARNEK_REMOTE_SUPPORT") to hand control to the support PC or take it
// back. It shows only what the host sets; the status and the button's state
// are kept when its window is made again.
#pragma once

#include "afxwin.h"

class C_Q_DlgRemoteSupport : public CDialog {
public:
    explicit C_Q_DlgRemoteSupport(CWnd* parent = nullptr);
    ~C_Q_DlgRemoteSupport() override;

    // String `id` as the status (0: none). Kept without a window (-1).
    int F_SetStatusViewer(unsigned id);
    // The button: 0 "Transfert Control", -1 "Abort Transfert", any other
    // "Resume Control". Kept without a window (-1).
    int F_SetBtnCnxViewer(int state);
    // Status none, button 0.
    int F_InitDialog();
    static UINT F_GetRemoteSupportMsg();
    // When visible: the placement saved ("Window State", "SupportDlg"),
    // then hidden.
    void P_SaveParamIhm();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnTransfer();
    void OnCancelButton();

private:
    void show_status();
    void show_button();

    unsigned m_statusId = 0;
    int m_buttonState = 0;

    DECLARE_MESSAGE_MAP()
};
