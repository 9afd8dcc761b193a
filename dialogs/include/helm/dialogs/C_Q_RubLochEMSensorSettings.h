// C_Q_RubLochEMSensorSettings: the interface and rejection filter of an
// electromagnetic log (template 4206); its viewer shows the speed and the
// time (viewer type 19).
#pragma once

#include "helm/dialogs/C_Q_RubSensorFilterPage.h"
#include "helm/dialogs/HelmdialogsRes.h"

class C_Q_RubLochEMSensorSettings : public C_Q_RubSensorFilterPage {
public:
    explicit C_Q_RubLochEMSensorSettings(CWnd* parent = nullptr)
        : C_Q_RubSensorFilterPage(IDD_RUB_LOCH_EM_SENSOR, IDS_TITLE_LOCH_EM, 19, parent)
    {
    }
};
