/*
 * Edits three numbers in restricted edit fields. F_SetViewParam writes each value as text with six
 * decimals, F_GetViewParam reads the fields back with atof, and F_SetViewEnable enables or
 * disables all three fields. Every public call fails with -1 until the dialog and all three fields
 * have windows.
 */
#include "helm/dialogs/C_Q_DlgMatrice.h"

#include <cstdlib>

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"

namespace {

constexpr int edit_ids[3] = {IDC_MATRIX_CELL_0, IDC_MATRIX_CELL_1, IDC_MATRIX_CELL_2};

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgMatrice, CDialog)
END_MESSAGE_MAP()

C_Q_DlgMatrice::C_Q_DlgMatrice(CWnd* parent) : CDialog(IDD_MATRICE, parent) {}

C_Q_DlgMatrice::~C_Q_DlgMatrice() = default;

void C_Q_DlgMatrice::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 3; ++i)
        DDX_Control(dx, edit_ids[i], m_edits[i]);
}

BOOL C_Q_DlgMatrice::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    for (CEditRestricted& edit : m_edits) {
        // Only signs, digits and the point can be typed, up to 11 characters.
        edit.F_SetEnableChars("+-1234567890.");
        edit.SetLimitText(11);
    }
    return TRUE;
}

bool C_Q_DlgMatrice::has_windows() const
{
    return m_hWnd && m_edits[0].m_hWnd && m_edits[1].m_hWnd && m_edits[2].m_hWnd;
}

int C_Q_DlgMatrice::F_SetViewParam(double values[3])
{
    if (!has_windows() || !values)
        return -1;
    for (int i = 0; i < 3; ++i) {
        CString text;
        text.Format("%.06f", values[i]);
        m_edits[i].SetWindowText(text);
    }
    return 0;
}

int C_Q_DlgMatrice::F_GetViewParam(double values[3])
{
    if (!has_windows() || !values)
        return -1;
    int result = 0;
    for (int i = 0; i < 3; ++i) {
        CString text;
        m_edits[i].GetWindowText(text);
        // An empty field leaves its value untouched and makes the call return -1, but the other
        // fields are still read.
        if (text.IsEmpty()) {
            result = -1;
            continue;
        }
        // atof gives 0 for text that does not start with a number, such as "+-".
        values[i] = std::atof(text);
    }
    return result;
}

int C_Q_DlgMatrice::F_SetViewEnable(bool enable)
{
    if (!has_windows())
        return -1;
    for (CEditRestricted& edit : m_edits)
        edit.EnableWindow(enable);
    return 0;
}

int C_Q_DlgMatrice::F_InitDlg()
{
    double zeros[3] = {0, 0, 0};
    return F_SetViewParam(zeros);
}
