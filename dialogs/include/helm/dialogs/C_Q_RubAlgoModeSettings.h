// C_Q_RubAlgoModeSettings: the algorithm's mode, picked from the host's
// list, and "Send" (template 4239; its title is the host's). A pick posts
// group 0, "Send" group 1.
#pragma once

#include "helm/dialogs/C_Q_DialogRubrique.h"

class C_Q_RubAlgoModeSettings : public C_Q_DialogRubrique {
public:
    explicit C_Q_RubAlgoModeSettings(CWnd* parent = nullptr);

    // The list emptied.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    int F_SetTitle(CString title) { return F_SetTextForRubTitle(title); }
    int F_InitListMode(C_Q_ListTable* table, unsigned count) { return F_FillList(m_listMode, table, count); }
    int F_SetCurSelListMode(int index) { return F_SelectList(m_listMode, index); }
    int F_GetCurSelListMode() { return F_SelectedList(m_listMode); }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CComboBox m_listMode;
    CButton m_buttonSend;
};
