/*
 * USBL sensor page: the sensor filter page extended with an editable beacon list and transponder
 * code, plus a viewer list and code that the host fills to show a beacon. Interface picks and code
 * edits post group 0, the rejection filter group 1, Activate group 10 and the viewer list group 2.
 * The editable beacon list goes through BeaconChoice, which posts group 20 and refuses picks while
 * the page is locked. Both lists are filled with the same count, capped at 64 entries.
 */
#include "helm/dialogs/C_Q_RubUsblSensorSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "page_choices.h"

namespace {
// Both transponder code edits accept at most this many characters.
constexpr int tp_code_length = 8;
// Posted when the operator accepts a new beacon in the editable list.
constexpr WPARAM beacon_group = 20;
}  // namespace

BEGIN_MESSAGE_MAP(C_Q_RubUsblSensorSettings, C_Q_RubSensorFilterPage)
    ON_CBN_SELCHANGE(IDC_LIST_BEACON, OnSelchangeBeacon)
END_MESSAGE_MAP()

C_Q_RubUsblSensorSettings::C_Q_RubUsblSensorSettings(CWnd* parent)
    : C_Q_RubSensorFilterPage(IDD_RUB_USBL_SENSOR, IDS_TITLE_USBL, 21, parent),
      m_beacon(std::make_unique<helm::dialogs::BeaconChoice>(m_listBeacon))
{
    P_SetInputCount(6);
    P_SetNotifications({{IDC_LIST_INTERFACE, Event::selection, 0},
                        {IDC_LIST_REJECTION_FILTER, Event::selection, 1},
                        {IDS_BUTTON_ACTIVATE, Event::click, 10},
                        {IDC_EDIT_TP_CODE, Event::focus_lost_with_text, 0},
                        {IDC_LIST_BEACON_VIEWER, Event::selection, 2}});
}

C_Q_RubUsblSensorSettings::~C_Q_RubUsblSensorSettings() = default;

void C_Q_RubUsblSensorSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubSensorFilterPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_BEACON, m_listBeacon);
    DDX_Control(dx, IDC_LIST_BEACON_VIEWER, m_listBeaconViewer);
    DDX_Control(dx, IDC_EDIT_TP_CODE, m_editTpCode);
    DDX_Control(dx, IDC_EDIT_TP_CODE_VIEWER, m_editTpCodeViewer);
}

BOOL C_Q_RubUsblSensorSettings::OnInitDialog()
{
    C_Q_RubSensorFilterPage::OnInitDialog();
    // The limit is set here, once the edits have windows, and both edits start empty.
    for (CEditRestricted* edit : {&m_editTpCode, &m_editTpCodeViewer}) {
        edit->LimitText(tp_code_length);
        edit->SetWindowText("");
    }
    return TRUE;
}

int C_Q_RubUsblSensorSettings::F_InitDialog()
{
    if (C_Q_RubSensorFilterPage::F_InitDialog() != 0)
        return -1;
    m_listBeacon.ResetContent();
    m_listBeaconViewer.ResetContent();
    m_editTpCode.SetWindowText("");
    m_editTpCodeViewer.SetWindowText("");
    m_beacon->remember(0);
    return 0;
}

int C_Q_RubUsblSensorSettings::F_EnableDialog(bool enable)
{
    if (C_Q_RubSensorFilterPage::F_EnableDialog(enable) != 0)
        return -1;
    P_EnableAll({&m_listBeacon, &m_listBeaconViewer, &m_editTpCode, &m_editTpCodeViewer}, enable);
    return 0;
}

int C_Q_RubUsblSensorSettings::F_InitListBalise(unsigned short count)
{
    if (!F_HasWindow())
        return -1;
    helm::dialogs::fill_beacons(m_listBeacon, count);
    // Only the editable list gets a selection and a remembered entry; the viewer list stays
    // unselected until F_SetCurSelListBaliseViewer.
    helm::dialogs::fill_beacons(m_listBeaconViewer, count);
    m_listBeacon.SetCurSel(0);
    m_beacon->remember(0);
    return 0;
}

int C_Q_RubUsblSensorSettings::F_SetCurSelListBalise(int index)
{
    m_beacon->remember(index);
    return F_SelectList(m_listBeacon, index);
}

int C_Q_RubUsblSensorSettings::F_SetCurSelListBaliseViewer(int index, char* tpCode)
{
    if (!F_HasWindow())
        return -1;
    // A null code shows as empty. The result is the list's answer: the index selected, or CB_ERR
    // for an index out of range.
    m_editTpCodeViewer.SetWindowText(tpCode ? tpCode : "");
    return m_listBeaconViewer.SetCurSel(index);
}

int C_Q_RubUsblSensorSettings::F_SetViewTpCode(char* tpCode) { return F_WriteText(m_editTpCode, tpCode ? tpCode : ""); }

// Reads the editable code, not the viewer's. Returns -1 without a window or when the edit is
// empty; a null `tpCode` only tests for text.
int C_Q_RubUsblSensorSettings::F_GetViewTpCode(CString* tpCode)
{
    if (!F_HasWindow())
        return -1;
    CString text;
    m_editTpCode.GetWindowText(text);
    if (text.IsEmpty())
        return -1;
    if (tpCode)
        *tpCode = text;
    return 0;
}

void C_Q_RubUsblSensorSettings::OnSelchangeBeacon()
{
    // F_Locked decides whether the pick is refused and the list sent back to the remembered
    // beacon.
    m_beacon->on_pick(F_Locked(), [this] { P_PostValidate(beacon_group); });
}
