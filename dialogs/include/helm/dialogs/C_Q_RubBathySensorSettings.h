// C_Q_RubBathySensorSettings: the interface of a bathymetry (CTD) sensor,
// with its sound speed in an embedded viewer (template 4208, viewer type
// 23); a pick posts group 0.
#pragma once

#include "helm/dialogs/C_Q_RubInterfacePage.h"

class C_Q_RubBathySensorSettings : public C_Q_RubInterfacePage {
public:
    explicit C_Q_RubBathySensorSettings(CWnd* parent = nullptr);

    // The change flag set (also without window), the list emptied, the
    // viewer back to no value.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
};
