// C_Q_RubUTCTimeSettings: the UTC time input (template 4235): its
// interface picked from the host's list and the PPS synchronisation; its
// viewer shows the UTC time (viewer type 17). A pick and a PPS click post
// group 0.
#pragma once

#include "helm/dialogs/C_Q_RubViewerPage.h"

class C_Q_RubUTCTimeSettings : public C_Q_RubViewerPage {
public:
    explicit C_Q_RubUTCTimeSettings(CWnd* parent = nullptr);

    // The list emptied, PPS cleared, the viewer back to no value.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    int F_InitListInterface(C_Q_ListTable* table, unsigned count) { return F_FillList(m_listInterface, table, count); }
    int F_SetCurSelListInterface(int index) { return F_SelectList(m_listInterface, index); }
    int F_GetCurSelListInterface() { return F_SelectedList(m_listInterface); }
    int F_SetModePPS(int state) { return F_WriteCheck(m_checkPps, state); }
    int F_GetModePPS() { return F_ReadCheck(m_checkPps); }
    // Shows or hides the PPS check box with its label.
    int F_ShowModePPS(bool show);

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CComboBox m_listInterface;
    CButton m_checkPps;
};
