/*
 * Interface page for the DVL sensor, with an interface list and bottom-track and water-track
 * rejection-filter lists, each paired with an activate button. Each list and button pair is
 * wrapped in a ReactivatableFilter that handles enabling and selection. Both filter lists are
 * filled from the same table. Selection results are passed through only when the window exists.
 */
#include "helm/dialogs/C_Q_RubDvlSensorSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "page_choices.h"
#include "helm/toolkit/CStringLang.h"

using helm::dialogs::ReactivatableFilter;

// Each ReactivatableFilter wraps one filter list together with its activate button.
C_Q_RubDvlSensorSettings::C_Q_RubDvlSensorSettings(CWnd* parent)
    : C_Q_RubInterfacePage(IDD_RUB_DVL_SENSOR, IDS_TITLE_DVL, IDC_VIEWER_PLACE, parent),
      m_bottomTrack(std::make_unique<ReactivatableFilter>(m_listBottomTrack, m_buttonBottomTrack)),
      m_waterTrack(std::make_unique<ReactivatableFilter>(m_listWaterTrack, m_buttonWaterTrack))
{
    m_viewer.P_SetTypeViewer(18);
    P_SetInputCount(5);
    // Filter selections report codes 1 and 2, and the activate clicks report 10 and 20.
    P_SetNotifications({{IDC_LIST_INTERFACE, Event::selection, 0},
                        {IDC_LIST_BT_FILTER, Event::selection, 1},
                        {IDC_LIST_WT_FILTER, Event::selection, 2},
                        {IDC_BUTTON_BT_ACTIVATE, Event::click, 10},
                        {IDC_BUTTON_WT_ACTIVATE, Event::click, 20}});
}

// Defined here, where ReactivatableFilter is a complete type, as the std::unique_ptr deleter
// requires.
C_Q_RubDvlSensorSettings::~C_Q_RubDvlSensorSettings() = default;

void C_Q_RubDvlSensorSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubInterfacePage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_BT_FILTER, m_listBottomTrack);
    DDX_Control(dx, IDC_LIST_WT_FILTER, m_listWaterTrack);
    DDX_Control(dx, IDC_BUTTON_BT_ACTIVATE, m_buttonBottomTrack);
    DDX_Control(dx, IDC_BUTTON_WT_ACTIVATE, m_buttonWaterTrack);
}

BOOL C_Q_RubDvlSensorSettings::OnInitDialog()
{
    C_Q_RubInterfacePage::OnInitDialog();
    CStringLang activate;
    // Both activate buttons get the same localized caption.
    activate.LoadString(IDS_BUTTON_ACTIVATE);
    m_buttonBottomTrack.SetWindowText(activate);
    m_buttonWaterTrack.SetWindowText(activate);
    return TRUE;
}

int C_Q_RubDvlSensorSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    for (CComboBox* list : {&m_listInterface, &m_listBottomTrack, &m_listWaterTrack})
        list->ResetContent();
    m_viewer.P_InitDataViewer(true);
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubDvlSensorSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listInterface}, enable);
    // Enabling the filter lists and their buttons is left to the ReactivatableFilter objects.
    m_bottomTrack->enable(enable);
    m_waterTrack->enable(enable);
    return 0;
}

int C_Q_RubDvlSensorSettings::F_InitListRejectionFilterMode(C_Q_ListTable* table, unsigned count)
{
    // Both lists get the same entries. If the bottom-track fill fails, the water-track list is not
    // filled.
    if (F_FillList(m_listBottomTrack, table, count) != 0)
        return -1;
    return F_FillList(m_listWaterTrack, table, count);
}

int C_Q_RubDvlSensorSettings::F_SetCurSelListBTRejectionFilterMode(int index, bool reactivatable)
{
    // select runs even without a window, but its result is replaced by -1 in that case.
    const int result = m_bottomTrack->select(index, reactivatable);
    return F_HasWindow() ? result : -1;
}

int C_Q_RubDvlSensorSettings::F_SetCurSelListWTRejectionFilterMode(int index, bool reactivatable)
{
    const int result = m_waterTrack->select(index, reactivatable);
    return F_HasWindow() ? result : -1;
}
