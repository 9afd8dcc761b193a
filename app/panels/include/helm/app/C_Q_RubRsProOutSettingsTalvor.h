// C_Q_RubRsProOutSettingsTalvor: an output port's protocol page in the
// input/output panel (template 4260): protocol (with the "Library" button
// and the user-defined protocol's file name), lever arm, output rate,
// heave filter and ZDA flag. A protocol pick posts group 12, the lever
// arm 10, the rate 11, the heave filter 13, the ZDA box 14.
#pragma once

#include <vector>

#include "helm/dialogs/C_Q_DialogRubrique.h"

class C_Q_RubRsProOutSettingsTalvor : public C_Q_DialogRubrique {
public:
    static constexpr WPARAM lever_arm_code = 10, rate_code = 11, protocol_code = 12, heave_filter_code = 13,
                            zda_code = 14;

    explicit C_Q_RubRsProOutSettingsTalvor(CWnd* parent = nullptr);

    int F_EnableDialog(bool enable);
    // Every list emptied, no rate chosen, the box cleared.
    int F_InitDialog();
    int F_InitListProtocol(C_Q_ListTable* table, unsigned count) { return F_FillList(m_listProtocol, table, count); }
    int F_InitListLeverArm(C_Q_ListTable* table, unsigned count) { return F_FillList(m_listLeverArm, table, count); }
    int F_InitListHeaveFilter(C_Q_ListTable* table, unsigned count)
    {
        return F_FillList(m_listHeaveFilter, table, count);
    }
    int F_SetCurSelListProtocol(int index) { return F_SelectList(m_listProtocol, index); }
    int F_GetCurSelListProtocol() { return F_SelectedList(m_listProtocol); }
    int F_SetCurSelListLeverArm(int index) { return F_SelectList(m_listLeverArm, index); }
    int F_GetCurSelListLeverArm() { return F_SelectedList(m_listLeverArm); }
    int F_SetCurSelListHeaveFilter(int index) { return F_SelectList(m_listHeaveFilter, index); }
    int F_GetCurSelListHeaveFilter() { return F_SelectedList(m_listHeaveFilter); }
    int F_SetZda(int state) { return F_WriteCheck(m_checkZda, state); }
    int F_GetZda() { return F_ReadCheck(m_checkZda); }
    // The entry of that rate chosen; -1 when no entry has it.
    int F_SetRate(int ms);
    // The chosen entry's rate in ms; -1 with none chosen.
    int F_GetRate();
    int F_SetFileName(const char* name);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnLibrary();

private:
    void fill_rates();

    CComboBox m_listProtocol;
    CButton m_buttonLibrary;
    CEdit m_editFileName;
    CComboBox m_listLeverArm;
    CComboBox m_listRate;
    CComboBox m_listHeaveFilter;
    CButton m_checkZda;
    std::vector<int> m_rates;  // ms of each entry of the rate list

    DECLARE_MESSAGE_MAP()
};
