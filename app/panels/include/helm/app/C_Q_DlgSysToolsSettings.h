// C_Q_DlgSysToolsSettings: the system-tools panel (template 16109): the
// sensor's Ethernet boot address, its manual speed and latitude, and the
// restart of the sensor.
#pragma once

#include "helm/app/C_Q_DlgEditPanel.h"
#include "helm/dialogs/C_Q_RubEthernetBootSettings.h"
#include "helm/dialogs/C_Q_RubManualSettings.h"

class C_Q_DlgSysToolsSettings : public C_Q_DlgEditPanel {
public:
    enum GroupIndex { ethernet_boot, manual };
    static constexpr int restart_id = 1608;

    explicit C_Q_DlgSysToolsSettings(CWnd* parent = nullptr);

    void P_OnCnfAnswer(int id) override;
    C_Q_RubEthernetBootSettings& F_GetBootPage() { return m_bootPage; }
    C_Q_RubManualSettings& F_GetManualPage() { return m_manualPage; }

protected:
    void P_Send() override;
    std::vector<int> F_Buttons() const override;
    void P_OnEnable(bool enable) override;
    UINT F_CloseQuestion(bool byCloseBox) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void on_restart();

    C_Q_RubEthernetBootSettings m_bootPage;
    C_Q_RubManualSettings m_manualPage;
    bool m_restartAllowed = true;
};
