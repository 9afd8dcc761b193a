// C_Q_RubUsblSensorSettings: a USBL positioning input (template 4203): its
// interface and rejection filter, the number of beacons and the one whose
// settings are shown, its TP code, and the beacon whose values the viewer
// shows (viewer type 21). Beside the groups of the sensor pages: leaving the
// TP code with text in it posts group 0, a pick of the shown beacon 2, and
// a pick in the beacon list 20, except while the page is locked: then the
// pick is put back, every time, and nothing is posted.
#pragma once

#include <memory>

#include "helm/dialogs/C_Q_RubSensorFilterPage.h"
#include "helm/toolkit/CEditRestricted.h"

namespace helm::dialogs {
class BeaconChoice;
}

class C_Q_RubUsblSensorSettings : public C_Q_RubSensorFilterPage {
public:
    explicit C_Q_RubUsblSensorSettings(CWnd* parent = nullptr);
    ~C_Q_RubUsblSensorSettings() override;

    // The lists and the TP codes emptied, beacon 0 remembered.
    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // "n°0" to "n°<count - 1>" in both beacon lists, the first chosen.
    int F_InitListBalise(unsigned short count);
    // Remembered even without window (then -1).
    int F_SetCurSelListBalise(int index);
    int F_GetCurSelListBalise() { return F_SelectedList(m_listBeacon); }
    int F_SetCurSelListBaliseViewer(int index, char* tpCode);
    int F_GetCurSelListBaliseViewer() { return F_SelectedList(m_listBeaconViewer); }
    int F_SetViewTpCode(char* tpCode);
    // The TP code typed; -1 when empty.
    int F_GetViewTpCode(CString* tpCode);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSelchangeBeacon();

private:
    CComboBox m_listBeacon;
    CComboBox m_listBeaconViewer;
    CEditRestricted m_editTpCode;
    CEditRestricted m_editTpCodeViewer;
    std::unique_ptr<helm::dialogs::BeaconChoice> m_beacon;

    DECLARE_MESSAGE_MAP()
};
