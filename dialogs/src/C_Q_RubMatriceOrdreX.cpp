/*
 * A standalone dialog, not a section page, holding three numeric cells for one matrix row. Values
 * go in and out as arrays of three doubles. Every method returns -1 until the window exists.
 */
#include "helm/dialogs/C_Q_RubMatriceOrdreX.h"

#include <cstdlib>

#include "helm/dialogs/C_Q_DialogRubrique.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"

C_Q_RubMatriceOrdreX::C_Q_RubMatriceOrdreX(CWnd* parent) : CDialog(IDD_RUB_MATRICE_ORDRE_X, parent) {}

void C_Q_RubMatriceOrdreX::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MATRIX_CELL_0, m_editCell[0]);
    DDX_Control(dx, IDC_MATRIX_CELL_1, m_editCell[1]);
    DDX_Control(dx, IDC_MATRIX_CELL_2, m_editCell[2]);
}

BOOL C_Q_RubMatriceOrdreX::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The window's texts are run through CLanguageTools before the cells are set up.
    CLanguageTools::F_ProcessWindow(this);
    for (CEditRestricted& cell : m_editCell) {
        cell.F_SetEnableChars(C_Q_DialogRubrique::number_chars);
        // Each cell takes up to 11 characters. A value written as "%.06f", such as "-12.500000",
        // fits in that limit.
        cell.LimitText(11);
    }
    F_InitDlg();
    return TRUE;
}

// values must point to at least three doubles.
int C_Q_RubMatriceOrdreX::F_SetViewParam(double* values)
{
    if (!m_hWnd || !values)
        return -1;
    for (int i = 0; i < 3; ++i) {
        CString text;
        // The value is written with six decimals: 1.5 becomes "1.500000".
        text.Format("%.06f", values[i]);
        m_editCell[i].SetWindowText(text);
    }
    return 0;
}

int C_Q_RubMatriceOrdreX::F_GetViewParam(double* values)
{
    if (!m_hWnd || !values)
        return -1;
    int result = 0;
    for (int i = 0; i < 3; ++i) {
        CString text;
        m_editCell[i].GetWindowText(text);
        // An empty cell makes the result -1 and leaves its slot unchanged, but the remaining cells
        // are still read. Non-numeric text gives 0 through atof.
        if (text.IsEmpty())
            result = -1;
        else
            values[i] = std::atof(text);
    }
    return result;
}

int C_Q_RubMatriceOrdreX::F_SetViewEnable(bool enable)
{
    if (!m_hWnd)
        return -1;
    for (CEditRestricted& cell : m_editCell)
        cell.EnableWindow(enable);
    return 0;
}

int C_Q_RubMatriceOrdreX::F_SetTitle(CString title)
{
    if (!m_hWnd)
        return -1;
    SetDlgItemText(IDC_MATRIX_LABEL, title);
    return 0;
}

// Fills all three cells with 0.000000. This returns -1 if called before the window exists.
int C_Q_RubMatriceOrdreX::F_InitDlg()
{
    double zero[3] = {0, 0, 0};
    return F_SetViewParam(zero);
}
