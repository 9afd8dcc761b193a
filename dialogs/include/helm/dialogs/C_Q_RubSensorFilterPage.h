// C_Q_RubSensorFilterPage: an aiding sensor's page with its interface, its
// rejection filter and the "Activate" button that starts the filter again
// (which counts only while the host says it may). A rejection filter pick
// posts group 1, "Activate" group 10.
#pragma once

#include <memory>

#include "helm/dialogs/C_Q_RubInterfacePage.h"

namespace helm::dialogs {
class ReactivatableFilter;
}

class C_Q_RubSensorFilterPage : public C_Q_RubInterfacePage {
public:
    C_Q_RubSensorFilterPage(UINT templateId, int titleId, unsigned short viewerType, CWnd* parent);
    ~C_Q_RubSensorFilterPage() override;

    // Both lists emptied, the viewer back to no value.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    int F_InitListRejectionFilterMode(C_Q_ListTable* table, unsigned count)
    {
        return F_FillList(m_listRejection, table, count);
    }
    // `reactivatable` is kept even without window (then -1).
    int F_SetCurSelListRejectionFilterMode(int index, bool reactivatable);
    int F_GetCurSelListRejectionFilterMode() { return F_SelectedList(m_listRejection); }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CComboBox m_listRejection;
    CButton m_buttonActivate;

private:
    std::unique_ptr<helm::dialogs::ReactivatableFilter> m_filter;
};
