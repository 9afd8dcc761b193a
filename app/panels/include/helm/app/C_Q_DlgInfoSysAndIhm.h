// C_Q_DlgInfoSysAndIhm: the information panel (template 16028): the
// sensor's serial number and firmware versions as read, the About box and
// the remote-support dialog.
#pragma once

#include "afxwin.h"
#include "helm/app/C_Q_PanelLinks.h"
#include "helm/dialogs/C_Q_DlgRemoteSupport.h"

class C_Q_DlgInfoSysAndIhm : public CDialog {
public:
    explicit C_Q_DlgInfoSysAndIhm(CWnd* parent = nullptr);

    void P_SetLinks(const C_Q_PanelLinks& links) { m_links = links; }
    // The five texts of the read settings into their edits; -1 without window.
    int F_UpdateTexts();
    // The five edits emptied; -1 without window.
    int F_Reset();
    C_Q_DlgRemoteSupport& F_GetRemoteSupport() { return m_remoteSupport; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override { P_Hide(); }
    void OnCancel() override { P_Hide(); }

private:
    void P_Hide();
    void show_remote_support();

    C_Q_DlgRemoteSupport m_remoteSupport;
    C_Q_PanelLinks m_links;
};
