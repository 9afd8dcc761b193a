// C_Q_DlgRoseIMO: the heading on the GDI+ compass rose (Roseplot's
// C_Q_RoseIMOCtrl), as a panel docked in its parent or detached as a window
// of its own ("Detache IMORose" and "Attache IMORose" posted to the parent,
// lParam the dialog's window). Every operation is skipped while the dialog
// has no window.
#pragma once

#include <memory>

#include "afxwin.h"
#include "helm/roseplot/C_Q_RoseIMOCtrl.h"

namespace helm::dialogs {
class RoseDocking;
}

class C_Q_DlgRoseIMO : public CDialog {
public:
    explicit C_Q_DlgRoseIMO(CWnd* parent = nullptr);
    ~C_Q_DlgRoseIMO() override;

    void P_SetHeading(float heading);
    // The rose forgets its headings.
    int F_InitDialog();

    void P_ToggleDock();
    bool F_GetWndState() const;
    static UINT F_GetDetachWndMessage();
    static UINT F_GetAttachWndMessage();
    void P_SaveParamIhm();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose();
    void OnSize(UINT type, int cx, int cy);

private:
    C_Q_RoseIMOCtrl m_rose;
    std::unique_ptr<helm::dialogs::RoseDocking> m_docking;

    DECLARE_MESSAGE_MAP()
};
