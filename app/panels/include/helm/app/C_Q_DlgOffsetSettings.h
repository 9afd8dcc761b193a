// C_Q_DlgOffsetSettings: the offsets panel (template 16026): the sensor's
// bias, its primary and three secondary lever arms and its mounting
// orientation, on one page. A changed bias or orientation is sent only
// after the operator accepts that the sensor must then be restarted.
#pragma once

#include "helm/app/C_Q_DlgEditPanel.h"
#include "helm/dialogs/C_Q_RubBiasLvarmAxisorSettings.h"

class C_Q_DlgOffsetSettings : public C_Q_DlgEditPanel {
public:
    enum GroupIndex { orientation, bias, lever_arm, secondary_a, secondary_b, secondary_c };

    explicit C_Q_DlgOffsetSettings(CWnd* parent = nullptr);

    C_Q_RubBiasLvarmAxisorSettings& F_GetPage() { return m_page; }

protected:
    void P_Send() override;

private:
    C_Q_RubBiasLvarmAxisorSettings m_page;
};
