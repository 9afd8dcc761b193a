/*
 * A lever-arm page with X, Y and Z edits under a title frame whose id the subclass supplies. The
 * edits accept numbers only and start at zero.
 */
#include "helm/dialogs/C_Q_RubLeverArmPage.h"

#include "helm/dialogs/HelmdialogsRes.h"

void C_Q_RubLeverArmPage::DoDataExchange(CDataExchange* dx)
{
    C_Q_DialogRubrique::DoDataExchange(dx);
    DDX_Frame(dx, m_titleId);
    DDX_Control(dx, IDC_LEVER_ARM_X, m_editLvArm[0]);
    DDX_Control(dx, IDC_LEVER_ARM_Y, m_editLvArm[1]);
    DDX_Control(dx, IDC_LEVER_ARM_Z, m_editLvArm[2]);
}

BOOL C_Q_RubLeverArmPage::OnInitDialog()
{
    C_Q_DialogRubrique::OnInitDialog();
    // Each axis edit takes number characters only, up to 6 of them.
    for (CEditRestricted& edit : m_editLvArm)
        P_Restrict(edit, number_chars, 6);
    P_ZeroLvArm();
    return TRUE;
}

void C_Q_RubLeverArmPage::P_ZeroLvArm()
{
    float zero[3] = {0, 0, 0};
    F_SetLvArm(zero);
}
