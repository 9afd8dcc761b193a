/*
 * Page editing a bias vector, a lever arm and three secondary lever arms, plus a vessel
 * orientation built from a first side, a second side and a derived third side. Orientation n is
 * first*4 + second. show(n) is the single routine that sets the vessel-button picture, both combo
 * boxes and the third-axis text. F_GetViewVessel recovers n by matching the button's current
 * bitmap against m_pictures. The edit boxes are read and written through m_vector, which holds
 * rows of pointers into m_edit.
 */
#include "helm/dialogs/C_Q_RubBiasLvarmAxisorSettings.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CStringLang.h"

namespace {

// Sides, by their index in the first-axis list (and their string,
// IDS_SIDE_FRONT + index).
enum Side { front, connectors, left, right, top, bottom };

// Per first axis: its four second axes and, for each, the third.
struct FirstAxis {
    // second[k] is the entry at position k of the second-axis list, and third[k] is the side
    // paired with it.
    Side second[4];
    Side third[4];
};
// Indexed by the first axis, n / 4. Example: n = 9 gives row 2 (left) and position 1, so the
// second axis is top and the third is front.
constexpr FirstAxis axes[6] = {
    {{left, top, right, bottom}, {top, right, bottom, left}},              // front
    {{right, top, left, bottom}, {top, left, bottom, right}},              // connectors
    {{connectors, top, front, bottom}, {top, front, bottom, connectors}},  // left
    {{front, top, connectors, bottom}, {top, connectors, bottom, front}},  // right
    {{front, left, connectors, right}, {left, connectors, right, front}},  // top
    {{connectors, left, front, right}, {left, front, right, connectors}},  // bottom
};

// The picture of orientation n: 4503, 4504, then 4506 on.
UINT picture_id(int n) { return n < 2 ? IDB_ORIENTATION_0 + static_cast<UINT>(n) : IDB_ORIENTATION_2 + static_cast<UINT>(n - 2); }

CString side_name(Side side)
{
    CStringLang name;
    name.LoadString(IDS_SIDE_FRONT + static_cast<UINT>(side));
    return name;
}

// Row 0 holds the bias edits, row 1 the lever arm, and rows 2 to 4 the secondary arms A, B and C.
// The rows line up with the bias, lever_arm and secondary indices below.
constexpr int edit_ids[5][3] = {
    {IDC_BIAS_X, IDC_BIAS_Y, IDC_BIAS_Z},
    {IDC_LEVER_ARM_X, IDC_LEVER_ARM_Y, IDC_LEVER_ARM_Z},
    {IDC_LEVER_ARM_A_X, IDC_LEVER_ARM_A_Y, IDC_LEVER_ARM_A_Z},
    {IDC_LEVER_ARM_B_X, IDC_LEVER_ARM_B_Y, IDC_LEVER_ARM_B_Z},
    {IDC_LEVER_ARM_C_X, IDC_LEVER_ARM_C_Y, IDC_LEVER_ARM_C_Z},
};

// Row indices into m_vector. The secondary arm i (0..2) is row secondary + i, so rows 2 to 4.
constexpr int bias = 0, lever_arm = 1, secondary = 2;

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_RubBiasLvarmAxisorSettings, C_Q_DialogRubrique)
    ON_CBN_SELCHANGE(IDC_LIST_FIRST_AXIS, OnSelchangeFirstAxis)
    ON_CBN_SELCHANGE(IDC_LIST_SECOND_AXIS, OnSelchangeSecondAxis)
    ON_BN_CLICKED(IDC_BUTTON_VESSEL_AXIS, OnVesselAxis)
END_MESSAGE_MAP()

C_Q_RubBiasLvarmAxisorSettings::C_Q_RubBiasLvarmAxisorSettings(CWnd* parent)
    : C_Q_DialogRubrique(IDD_RUB_BIAS_LVARM_AXISOR, parent)
{
    P_SetInputCount(6);
    std::vector<Notification> rows;
    // Each edit reports code v + 1, so the bias edits send 1 and the lever-arm edits send 2. Each
    // m_vector row points at its m_edit row for the float read/write helpers.
    for (int v = 0; v < vectors; ++v)
        for (int i = 0; i < 3; ++i) {
            rows.push_back({edit_ids[v][i], Event::focus_lost_with_text, static_cast<WPARAM>(v + 1)});
            m_vector[v][i] = &m_edit[v][i];
        }
    P_SetNotifications(std::move(rows));
}

C_Q_RubBiasLvarmAxisorSettings::~C_Q_RubBiasLvarmAxisorSettings()
{
    // Frees the bitmaps loaded in OnInitDialog. Entries left null, because they were never loaded
    // or failed to load, are skipped.
    for (HBITMAP picture : m_pictures)
        if (picture)
            DeleteObject(picture);
}

void C_Q_RubBiasLvarmAxisorSettings::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_ANGULAR_LINEAR);
    DDX_Control(dx, IDC_LIST_FIRST_AXIS, m_listFirstAxis);
    DDX_Control(dx, IDC_LIST_SECOND_AXIS, m_listSecondAxis);
    DDX_Control(dx, IDC_TEXT_THIRD_AXIS, m_editThirdAxis);
    DDX_Control(dx, IDC_BUTTON_VESSEL_AXIS, m_buttonVesselAxis);
    for (int v = 0; v < vectors; ++v)
        for (int i = 0; i < 3; ++i)
            DDX_Control(dx, edit_ids[v][i], m_edit[v][i]);
}

BOOL C_Q_RubBiasLvarmAxisorSettings::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // AfxFindResourceHandle locates the module holding each bitmap. A failed LoadBitmap leaves a
    // null entry, which F_GetViewVessel never matches.
    for (int n = 0; n < orientations; ++n) {
        const UINT id = picture_id(n);
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP);
        m_pictures[n] = LoadBitmap(module, MAKEINTRESOURCE(id));
    }
    m_listFirstAxis.ResetContent();
    // Inserted in Side order so that a list index equals its Side value, which show and the
    // selection handlers rely on.
    for (Side side : {front, connectors, left, right, top, bottom})
        m_listFirstAxis.InsertString(m_listFirstAxis.GetCount(), side_name(side));
    // Every vector edit accepts only number_chars, at most 6 characters.
    for (auto& vector : m_edit)
        for (CEditRestricted& edit : vector)
            P_Restrict(edit, number_chars, 6);
    // Runs after the bitmaps are loaded so that show(0) has a picture to put on the button.
    F_InitDialog();
    return TRUE;
}

// Callers keep n within 0..orientations-1. The second list is rebuilt on every call because its
// entries depend on the first axis. Example: n = 13 selects right first, top second, and
// connectors as the third.
void C_Q_RubBiasLvarmAxisorSettings::show(int n)
{
    m_buttonVesselAxis.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_pictures[n]));
    const FirstAxis& row = axes[n / 4];
    m_listFirstAxis.SetCurSel(n / 4);
    m_listSecondAxis.ResetContent();
    for (Side side : row.second)
        m_listSecondAxis.InsertString(m_listSecondAxis.GetCount(), side_name(side));
    m_listSecondAxis.SetCurSel(n % 4);
    m_editThirdAxis.SetWindowText(side_name(row.third[n % 4]));
}

int C_Q_RubBiasLvarmAxisorSettings::F_InitDialog()
{
    P_ResetInputFlags();
    if (!F_HasWindow())
        return -1;
    show(0);
    // Every vector starts at 0.000 in all three components.
    float zero[3] = {0, 0, 0};
    for (auto& vector : m_vector)
        F_WriteFloats(vector, 3, "%.03f", zero);
    return 0;
}

int C_Q_RubBiasLvarmAxisorSettings::F_EnableDialog(bool enable)
{
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_buttonVesselAxis, &m_listFirstAxis, &m_listSecondAxis}, enable);
    for (auto& vector : m_edit)
        for (CEditRestricted& edit : vector)
            edit.EnableWindow(enable);
    return 0;
}

int C_Q_RubBiasLvarmAxisorSettings::F_SetViewVessel(int n)
{
    // Rejects an orientation outside the loaded picture range before indexing m_pictures.
    if (!F_HasWindow() || n < 0 || n >= orientations)
        return -1;
    show(n);
    return 0;
}

int C_Q_RubBiasLvarmAxisorSettings::F_GetViewVessel()
{
    if (!F_HasWindow())
        return -1;
    // The match is by handle identity. A null image, or one that is not among m_pictures, yields
    // -1.
    const auto shown = reinterpret_cast<HBITMAP>(m_buttonVesselAxis.SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
    for (int n = 0; n < orientations; ++n)
        if (shown && m_pictures[n] == shown)
            return n;
    return -1;
}

int C_Q_RubBiasLvarmAxisorSettings::F_SetBias(float* values) { return F_WriteFloats(m_vector[bias], 3, "%.03f", values); }

int C_Q_RubBiasLvarmAxisorSettings::F_GetBias(float* values) { return F_ReadFloats(m_vector[bias], 3, values); }

int C_Q_RubBiasLvarmAxisorSettings::F_SetLvArm(float* values)
{
    return F_WriteFloats(m_vector[lever_arm], 3, "%.03f", values);
}

int C_Q_RubBiasLvarmAxisorSettings::F_GetLvArm(float* values) { return F_ReadFloats(m_vector[lever_arm], 3, values); }

int C_Q_RubBiasLvarmAxisorSettings::F_SetSecLvArm(unsigned i, float* values)
{
    // Only 0..2 are accepted. The parameter is unsigned, so a negative argument wraps to a large
    // value and is rejected too.
    if (i > 2)
        return -1;
    return F_WriteFloats(m_vector[secondary + i], 3, "%.03f", values);
}

int C_Q_RubBiasLvarmAxisorSettings::F_GetSecLvArm(unsigned i, float* values)
{
    if (i > 2)
        return -1;
    return F_ReadFloats(m_vector[secondary + i], 3, values);
}

void C_Q_RubBiasLvarmAxisorSettings::OnSelchangeFirstAxis()
{
    const int first = m_listFirstAxis.GetCurSel();
    if (first < 0)
        return;
    // Choosing a first axis always resets the second axis to position 0 of its new list.
    show(first * 4);
    P_PostValidate(0);
}

void C_Q_RubBiasLvarmAxisorSettings::OnSelchangeSecondAxis()
{
    const int first = m_listFirstAxis.GetCurSel(), second = m_listSecondAxis.GetCurSel();
    if (first < 0 || second < 0)
        return;
    show(first * 4 + second);
    P_PostValidate(0);
}

void C_Q_RubBiasLvarmAxisorSettings::OnVesselAxis()
{
    const int shown = F_GetViewVessel();
    // Each click steps to the next orientation and wraps to 0 after the last. If the shown picture
    // is unknown, it restarts at 0.
    show(shown < 0 ? 0 : (shown + 1) % orientations);
    P_PostValidate(0);
}
