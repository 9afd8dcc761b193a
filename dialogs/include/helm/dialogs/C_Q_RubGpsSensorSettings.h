// C_Q_RubGpsSensorSettings: the interface and rejection filter of a GPS
// input (template 4245). Its title is the host's; its viewer shows the
// position, the mode and the time (viewer type 16).
#pragma once

#include "helm/dialogs/C_Q_RubSensorFilterPage.h"
#include "helm/dialogs/HelmdialogsRes.h"

class C_Q_RubGpsSensorSettings : public C_Q_RubSensorFilterPage {
public:
    explicit C_Q_RubGpsSensorSettings(CWnd* parent = nullptr)
        : C_Q_RubSensorFilterPage(IDD_RUB_GPS_SENSOR, IDC_RUB_TITLE, 16, parent)
    {
    }
    int F_SetTitle(CString title) { return F_SetTextForRubTitle(title); }
};
