// C_Q_RubInterfacePage: a viewer page whose input is one of the sensor's
// serial inputs, picked in its interface list (control 4718): "None", then
// "Serial Input A", "B"... A pick posts group 0.
#pragma once

#include "helm/dialogs/C_Q_RubViewerPage.h"

class C_Q_RubInterfacePage : public C_Q_RubViewerPage {
public:
    C_Q_RubInterfacePage(UINT templateId, int titleId, int placeholderId, CWnd* parent)
        : C_Q_RubViewerPage(templateId, titleId, placeholderId, parent)
    {
    }

    // "None" and the sensor's `count` serial inputs; 0.
    int F_InitListInterface(unsigned count) { return F_FillInterfaceList(m_listInterface, count); }
    int F_SetCurSelListInterface(int index) { return F_SelectList(m_listInterface, index); }
    int F_GetCurSelListInterface() { return F_SelectedList(m_listInterface); }

protected:
    void DoDataExchange(CDataExchange* dx) override;

    CComboBox m_listInterface;
};
