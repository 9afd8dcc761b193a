// C_Q_RubDepthSensorSettings: the interface and rejection filter of a depth
// sensor, with its depth in an embedded viewer (template 4207, viewer type
// 20). An interface pick posts group 0, a rejection filter pick 1,
// "Activate" 10.
#pragma once

#include "helm/dialogs/C_Q_RubInterfacePage.h"

class C_Q_RubDepthSensorSettings : public C_Q_RubInterfacePage {
public:
    explicit C_Q_RubDepthSensorSettings(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CComboBox m_listRejection;
};
