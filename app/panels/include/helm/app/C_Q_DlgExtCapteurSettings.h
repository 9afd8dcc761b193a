// C_Q_DlgExtCapteurSettings: the external-sensor panel (template 16027):
// the UTC time input (its interface and PPS mode) on one page. A Talvor3
// has no such input: the panel hides itself.
#pragma once

#include "helm/app/C_Q_DlgEditPanel.h"
#include "helm/dialogs/C_Q_RubUTCTimeSettings.h"

class C_Q_DlgExtCapteurSettings : public C_Q_DlgEditPanel {
public:
    explicit C_Q_DlgExtCapteurSettings(CWnd* parent = nullptr);

    void P_Relayout() override;
    C_Q_RubUTCTimeSettings& F_GetPage() { return m_page; }

protected:
    void P_FillLists() override;
    UINT F_CloseQuestion(bool byCloseBox) const override;

private:
    C_Q_RubUTCTimeSettings m_page;
};
