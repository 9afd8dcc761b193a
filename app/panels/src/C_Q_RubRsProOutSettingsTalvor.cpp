/*
 * Offers the output settings of one protocol page: protocol, lever arm, rate and heave-filter
 * lists, a file name and a ZDA check box. The rate list is built once, in OnInitDialog, from the
 * fixed rates table, and m_rates keeps each entry's milliseconds at the same position as its list
 * entry, so F_SetRate and F_GetRate translate between milliseconds and list positions. The
 * constructor ties selection or click events of four lists and the check box to codes, and the
 * library button posts protocol_code for validation. Each F_ method except F_SetFileName returns
 * -1 when the page has no window yet and does nothing then.
 */
#include "helm/app/C_Q_RubRsProOutSettingsTalvor.h"

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"

namespace {

struct Rate {
    int ms;
    const char* label;  // null: string IDS_NONE
};
// List order of the rate box: entry i is shown at position i, so position 0 is the none entry (0
// ms) and position 3 is 20 ms.
constexpr Rate rates[] = {
    {0, nullptr},           {5, "5ms - 200Hz"},      {10, "10ms - 100Hz"},     {20, "20ms - 50Hz"},
    {30, "30ms - 33.3Hz"},  {40, "40ms - 25Hz"},     {50, "50ms - 20Hz"},      {100, "100ms - 10Hz"},
    {200, "200ms - 5Hz"},   {300, "300ms - 3.33Hz"}, {400, "400ms - 2.5Hz"},   {500, "500ms - 2Hz"},
    {1000, "1000ms - 1Hz"}, {2000, "2000ms - 0.5Hz"}, {3000, "3000ms - 0.33Hz"}, {4000, "4000ms - 0.25Hz"},
    {5000, "5000ms - 0.2Hz"}, {10000, "10000ms - 0.1Hz"},
};

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_RubRsProOutSettingsTalvor, C_Q_DialogRubrique)
    ON_BN_CLICKED(IDC_OUT_LIBRARY, OnLibrary)
END_MESSAGE_MAP()

C_Q_RubRsProOutSettingsTalvor::C_Q_RubRsProOutSettingsTalvor(CWnd* parent)
    : C_Q_DialogRubrique(IDD_RUB_RS_PRO_OUT_TALVOR, parent)
{
    // The lists report on a change of selection, the ZDA check box on a click; each event carries
    // the code named beside its control.
    P_SetNotifications({{IDC_OUT_PROTOCOL, Event::selection, protocol_code},
                        {IDC_OUT_LEVER_ARM, Event::selection, lever_arm_code},
                        {IDC_OUT_RATE, Event::selection, rate_code},
                        {IDC_OUT_HEAVE_FILTER, Event::selection, heave_filter_code},
                        {IDC_OUT_ZDA, Event::click, zda_code}});
}

void C_Q_RubRsProOutSettingsTalvor::DoDataExchange(CDataExchange* dx)
{
    // The base exchange runs first, then the frame title and each control is bound to its member.
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, IDS_TITLE_PROTOCOL);
    DDX_Control(dx, IDC_OUT_PROTOCOL, m_listProtocol);
    DDX_Control(dx, IDC_OUT_LIBRARY, m_buttonLibrary);
    DDX_Control(dx, IDC_OUT_FILE_NAME, m_editFileName);
    DDX_Control(dx, IDC_OUT_LEVER_ARM, m_listLeverArm);
    DDX_Control(dx, IDC_OUT_RATE, m_listRate);
    DDX_Control(dx, IDC_OUT_HEAVE_FILTER, m_listHeaveFilter);
    DDX_Control(dx, IDC_OUT_ZDA, m_checkZda);
}

BOOL C_Q_RubRsProOutSettingsTalvor::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    // Filled once here; F_InitDialog later only clears the selection, so the entries and m_rates
    // persist across resets.
    fill_rates();
    return TRUE;
}

void C_Q_RubRsProOutSettingsTalvor::fill_rates()
{
    // Both are cleared together and then filled in the same loop, so position i in the list and
    // m_rates[i] always describe the same table entry, as long as AddString appends in order.
    m_listRate.ResetContent();
    m_rates.clear();
    for (const Rate& rate : rates) {
        CStringLang label;
        if (rate.label)
            label = rate.label;
        else
            label.LoadString(IDS_NONE);
        m_listRate.AddString(label);
        m_rates.push_back(rate.ms);
    }
}

int C_Q_RubRsProOutSettingsTalvor::F_EnableDialog(bool enable)
{
    // -1 until the dialog window exists; no control is touched then.
    if (!F_HasWindow())
        return -1;
    P_EnableAll({&m_listProtocol, &m_buttonLibrary, &m_listLeverArm, &m_listRate, &m_listHeaveFilter, &m_checkZda},
                enable);
    return 0;
}

int C_Q_RubRsProOutSettingsTalvor::F_InitDialog()
{
    if (!F_HasWindow())
        return -1;
    m_listProtocol.ResetContent();
    m_listLeverArm.ResetContent();
    m_listHeaveFilter.ResetContent();
    // The rate list is only deselected because its entries are fixed; the other three lists are
    // emptied to be filled again.
    m_listRate.SetCurSel(-1);
    m_checkZda.SetCheck(BST_UNCHECKED);
    m_editFileName.SetWindowText("");
    return 0;
}

int C_Q_RubRsProOutSettingsTalvor::F_SetRate(int ms)
{
    if (!F_HasWindow())
        return -1;
    // Linear search of the kept milliseconds: 20 selects position 3, while a value not in the
    // table, such as 15, clears the selection and returns -1.
    for (size_t i = 0; i < m_rates.size(); ++i)
        if (m_rates[i] == ms) {
            m_listRate.SetCurSel(int(i));
            return 0;
        }
    m_listRate.SetCurSel(-1);
    return -1;
}

int C_Q_RubRsProOutSettingsTalvor::F_GetRate()
{
    if (!F_HasWindow())
        return -1;
    const int index = m_listRate.GetCurSel();
    // GetCurSel gives -1 when nothing is chosen, and any index outside m_rates also yields -1; the
    // none entry returns 0, which stays distinct from that -1.
    return index >= 0 && size_t(index) < m_rates.size() ? m_rates[size_t(index)] : -1;
}

int C_Q_RubRsProOutSettingsTalvor::F_SetFileName(const char* name)
{
    // A null name writes an empty text.
    return F_WriteText(m_editFileName, CString(name ? name : ""));
}

void C_Q_RubRsProOutSettingsTalvor::OnLibrary()
{
    P_PostValidate(protocol_code);
}
