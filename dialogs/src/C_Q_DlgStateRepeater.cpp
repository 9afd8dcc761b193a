/*
 * Shows one text control that fills the dialog, in bold white on black, starting with the
 * disconnected string; F_SetTexteViewer replaces the text.
 */
#include "helm/dialogs/C_Q_DlgStateRepeater.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"

BEGIN_MESSAGE_MAP(C_Q_DlgStateRepeater, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

C_Q_DlgStateRepeater::C_Q_DlgStateRepeater(CWnd* parent) : CDialog(IDD_STATE_REPEATER, parent) {}

C_Q_DlgStateRepeater::~C_Q_DlgStateRepeater() = default;

void C_Q_DlgStateRepeater::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_STATE_TEXT, m_text);
}

BOOL C_Q_DlgStateRepeater::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    m_text.F_SetBckColor(RGB(0, 0, 0));
    m_text.F_SetTxtColor(RGB(255, 255, 255));
    m_text.F_SetFontHeight(15, false);
    m_text.F_SetFontWeight(700, true);
    CStringLang text;
    text.LoadString(IDS_DISCONNECTED);
    m_text.SetWindowText(text);
    return TRUE;
}

void C_Q_DlgStateRepeater::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // The control follows the dialog's client size; resizes before it is attached are skipped.
    if (m_text.m_hWnd)
        m_text.MoveWindow(0, 0, cx, cy);
}

int C_Q_DlgStateRepeater::F_SetTexteViewer(CString* text)
{
    // Fails with -1 on a null text or before both windows exist.
    if (!m_hWnd || !m_text.m_hWnd || !text)
        return -1;
    m_text.SetWindowText(*text);
    return 0;
}
