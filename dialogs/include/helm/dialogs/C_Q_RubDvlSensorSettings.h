// C_Q_RubDvlSensorSettings: a DVL input (template 4202): its interface and
// the rejection filters of its bottom-track and water-track speeds, each
// with its "Activate" button; its viewer shows the speeds, the sound speed,
// the range to bottom and the time (viewer type 18). A pick posts group 0
// (interface), 1 (bottom track) or 2 (water track); the bottom-track
// "Activate" posts 10, the water-track one 20.
#pragma once

#include <memory>

#include "helm/dialogs/C_Q_RubInterfacePage.h"

namespace helm::dialogs {
class ReactivatableFilter;
}

class C_Q_RubDvlSensorSettings : public C_Q_RubInterfacePage {
public:
    explicit C_Q_RubDvlSensorSettings(CWnd* parent = nullptr);
    ~C_Q_RubDvlSensorSettings() override;

    int F_InitDialog();
    int F_EnableDialog(bool enable);
    // Both filter lists take the same names.
    int F_InitListRejectionFilterMode(C_Q_ListTable* table, unsigned count);
    int F_SetCurSelListBTRejectionFilterMode(int index, bool reactivatable);
    int F_SetCurSelListWTRejectionFilterMode(int index, bool reactivatable);
    int F_GetCurSelListBTRejectionFilterMode() { return F_SelectedList(m_listBottomTrack); }
    int F_GetCurSelListWTRejectionFilterMode() { return F_SelectedList(m_listWaterTrack); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    CComboBox m_listBottomTrack;
    CComboBox m_listWaterTrack;
    CButton m_buttonBottomTrack;
    CButton m_buttonWaterTrack;
    std::unique_ptr<helm::dialogs::ReactivatableFilter> m_bottomTrack;
    std::unique_ptr<helm::dialogs::ReactivatableFilter> m_waterTrack;
};
