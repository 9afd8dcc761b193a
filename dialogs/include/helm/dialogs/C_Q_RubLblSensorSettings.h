// C_Q_RubLblSensorSettings: the interface and rejection filter of an LBL
// positioning input (template 4205); its viewer shows the beacon, the
// position, the range and the time (viewer type 22).
#pragma once

#include "helm/dialogs/C_Q_RubSensorFilterPage.h"
#include "helm/dialogs/HelmdialogsRes.h"

class C_Q_RubLblSensorSettings : public C_Q_RubSensorFilterPage {
public:
    explicit C_Q_RubLblSensorSettings(CWnd* parent = nullptr)
        : C_Q_RubSensorFilterPage(IDD_RUB_LBL_SENSOR, IDS_TITLE_LBL, 22, parent)
    {
    }
};
