// C_Q_DlgIOSettings: the input/output panel (template 16025). A category
// list and a tab control choose one port (or pulse input or output); the
// panel stacks that port's pages and follows the edit cycle of the other
// edit panels, each group's set command being that of the chosen port.
// The categories, tabs and pages follow the sensor's model: a Talvor4 (or
// a sensor not read yet) has serial/Ethernet ports, pulse inputs and
// pulse outputs; a Talvor3 has serial ports, analog outputs and pulses,
// and edits its ports' line and input on two pages of its own.
#pragma once

#include <string>
#include <vector>

#include "afxcmn.h"
#include "helm/app/C_Q_DlgEditPanel.h"
#include "helm/app/C_Q_RubRsProOutSettingsTalvor.h"
#include "helm/dialogs/C_Q_RubDeviceSettings.h"
#include "helm/dialogs/C_Q_RubDsp2RsHardSettings.h"
#include "helm/dialogs/C_Q_RubDsp2RsInputSettings.h"
#include "helm/dialogs/C_Q_RubEthernetSettings.h"
#include "helm/dialogs/C_Q_RubPPSInSettings.h"
#include "helm/dialogs/C_Q_RubPulseSettings.h"
#include "helm/dialogs/C_Q_RubRsGeneralSettings.h"
#include "helm/dialogs/C_Q_RubRsProInSettings.h"
#include "helm/dialogs/C_Q_RubSynchroInSettings.h"

class C_Q_DlgIOSettings : public C_Q_DlgEditPanel {
public:
    // A Talvor4's categories; a Talvor3's are serial, analog and pulse.
    enum Category { serial_category = 0, pulse_in_category = 1, pulse_out_category = 2 };
    enum Talvor3Category { analog_category = 1, pulse_category = 2 };
    // The groups, each with its page at the same place in the column; the
    // Talvor3's two pages follow them.
    enum GroupIndex {
        line, input_protocol, output_protocol, input_device, output_device, input_channel, output_channel,
        pps, synchro1, synchro2, log_pulse, pulse_a, pulse_b, group_count
    };
    enum Talvor3Page { hard_page = group_count, talvor3_input_page };

    explicit C_Q_DlgIOSettings(CWnd* parent = nullptr);

    // The folder of user-defined protocols, "<program directory>\Library\".
    void F_SetFolder(const char* programDirectory);
    // A text answer (1534 to 1546, 1548 to 1550): the lists filled again.
    void P_OnTextAnswer(int id);
    void P_Reset() override;

    // Chooses a category and a tab as the operator does (with the question
    // on unsent changes).
    void P_SelectCategory(int category);
    void P_SelectTab(int tab);
    int F_Category() const { return m_category; }
    int F_Tab() const { return m_tab; }
    C_Q_RubRsProOutSettingsTalvor& F_GetOutputPage() { return m_output; }
    C_Q_RubRsGeneralSettings& F_GetLinePage() { return m_line; }
    C_Q_RubDsp2RsHardSettings& F_GetHardPage() { return m_hard; }
    C_Q_RubDsp2RsInputSettings& F_GetTalvor3InputPage() { return m_input3; }
    void P_Relayout() override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void P_ChoosePages() override;
    void P_FillLists() override;
    void P_OnValidate(C_Q_DialogRubrique* page, WPARAM code) override;

private:
    bool is_output_tab() const;
    bool is_talvor3() const { return F_SensorType() == TVR_MODEL_TALVOR3; }
    // The model and counts the categories and tabs were built for.
    std::vector<int> F_Shape() const;
    void build_categories();
    void build_tabs();
    void retarget_groups();
    // Asks about unsent changes before leaving the tab; false to stay.
    bool may_leave();
    void on_output_protocol();

    CTabCtrl m_tabs;
    CComboBox m_categories;
    int m_category = 0;
    int m_tab = 0;
    std::vector<int> m_builtShape;
    std::string m_library;
    // The user-defined protocol the operator picked from the library for
    // the shown output port, until the sensor's answer or a refresh.
    bool m_userPicked = false;
    std::string m_userName;
    std::string m_userDefinition;

    C_Q_RubRsGeneralSettings m_line;
    C_Q_RubRsProInSettings m_input;
    C_Q_RubRsProOutSettingsTalvor m_output;
    C_Q_RubDeviceSettings m_deviceIn;
    C_Q_RubDeviceSettings m_deviceOut;
    C_Q_RubEthernetSettings m_channelIn;
    C_Q_RubEthernetSettings m_channelOut;
    C_Q_RubPPSInSettings m_pps;
    C_Q_RubSynchroInSettings m_synchro1;
    C_Q_RubSynchroInSettings m_synchro2;
    C_Q_RubPulseSettings m_log;
    C_Q_RubPulseSettings m_pulseA;
    C_Q_RubPulseSettings m_pulseB;
    C_Q_RubDsp2RsHardSettings m_hard;
    C_Q_RubDsp2RsInputSettings m_input3;
};
