/*
 * USBL offset page: the lever arm page's X, Y and Z edits, each posting group 0 when left with
 * text, plus a beacon list and a transponder code edit. BeaconChoice remembers the beacon last
 * accepted, and each pick is compared against it. The host sets that beacon through
 * F_InitListBalise or F_SetCurSelListBalise.
 */
#include "helm/dialogs/C_Q_RubUsblOffsetSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "page_choices.h"

BEGIN_MESSAGE_MAP(C_Q_RubUsblOffsetSettings, C_Q_RubLeverArmPage)
    ON_CBN_SELCHANGE(IDC_LIST_LEVER_ARM_BEACON, OnSelchangeBeacon)
END_MESSAGE_MAP()

C_Q_RubUsblOffsetSettings::C_Q_RubUsblOffsetSettings(CWnd* parent)
    : C_Q_RubLeverArmPage(IDD_RUB_USBL_OFFSET, IDS_TITLE_USBL_OFFSET, parent),
      m_beacon(std::make_unique<helm::dialogs::BeaconChoice>(m_listBeacon))
{
    P_SetInputCount(4);
    P_SetNotifications({{IDC_LEVER_ARM_X, Event::focus_lost_with_text, 0},
                        {IDC_LEVER_ARM_Y, Event::focus_lost_with_text, 0},
                        {IDC_LEVER_ARM_Z, Event::focus_lost_with_text, 0}});
}

C_Q_RubUsblOffsetSettings::~C_Q_RubUsblOffsetSettings() = default;

void C_Q_RubUsblOffsetSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_RubLeverArmPage::DoDataExchange(dx);
    DDX_Control(dx, IDC_LIST_LEVER_ARM_BEACON, m_listBeacon);
    DDX_Control(dx, IDC_EDIT_BEACON_TP_CODE, m_editTpCode);
}

int C_Q_RubUsblOffsetSettings::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    m_listBeacon.ResetContent();
    m_editTpCode.SetWindowText("");
    // Zero is remembered even though the list is empty, matching what F_InitListBalise later
    // selects.
    m_beacon->remember(0);
    P_ZeroLvArm();
    P_ResetInputFlags();
    return 0;
}

int C_Q_RubUsblOffsetSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listBeacon, &m_editLvArm[0], &m_editLvArm[1], &m_editLvArm[2]}, enable);
    return 0;
}

int C_Q_RubUsblOffsetSettings::F_InitListBalise(unsigned count)
{
    if (!F_HasWindow())
        return -1;
    helm::dialogs::fill_beacons(m_listBeacon, count);
    m_listBeacon.SetCurSel(0);
    // Selecting and remembering entry 0 together means a later pick of entry 0 counts as no change
    // and posts nothing.
    m_beacon->remember(0);
    return 0;
}

int C_Q_RubUsblOffsetSettings::F_SetCurSelListBalise(unsigned index)
{
    // The index is remembered first, whatever F_SelectList then does.
    m_beacon->remember(static_cast<int>(index));
    return F_SelectList(m_listBeacon, static_cast<int>(index));
}

void C_Q_RubUsblOffsetSettings::OnSelchangeBeacon()
{
    // Input flag 0 serves as the lock: while it is set, the list returns to the remembered beacon.
    // Otherwise a new beacon posts group 1.
    m_beacon->on_pick(F_InputFlag(0), [this] { P_PostValidate(1); });
}
