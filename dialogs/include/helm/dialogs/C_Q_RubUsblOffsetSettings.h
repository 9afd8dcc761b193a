// C_Q_RubUsblOffsetSettings: the lever arm of a USBL beacon (template
// 4238), picked in the beacon list, with its TP code shown. Leaving a
// lever arm edit with text in it posts group 0; a beacon pick posts group
// 1, except while the page's first flag is set: then the pick is put back,
// every time, and nothing is posted.
#pragma once

#include <memory>

#include "helm/dialogs/C_Q_RubLeverArmPage.h"

namespace helm::dialogs {
class BeaconChoice;
}

class C_Q_RubUsblOffsetSettings : public C_Q_RubLeverArmPage {
public:
    explicit C_Q_RubUsblOffsetSettings(CWnd* parent = nullptr);
    ~C_Q_RubUsblOffsetSettings() override;

    // The beacon list and the TP code emptied, beacon 0 remembered, the
    // lever arm 0.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // "n°0" to "n°<count - 1>", the first chosen.
    int F_InitListBalise(unsigned count);
    // Remembered even without window (then -1).
    int F_SetCurSelListBalise(unsigned index);
    int F_GetCurSelListBalise() { return F_SelectedList(m_listBeacon); }
    int F_SetViewTpCode(char* tpCode) { return F_WriteText(m_editTpCode, tpCode ? tpCode : ""); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnSelchangeBeacon();

private:
    CComboBox m_listBeacon;
    CEdit m_editTpCode;
    std::unique_ptr<helm::dialogs::BeaconChoice> m_beacon;

    DECLARE_MESSAGE_MAP()
};
