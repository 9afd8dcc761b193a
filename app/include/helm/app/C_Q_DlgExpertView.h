// C_Q_DlgExpertView: the expert view, a modeless panel of the main window
// with five data viewers (types 1, 3, 9, 10 and 17), each on its
// placeholder; closing it only hides it, its placement kept in
// "Window State" under "ExpertView".
#pragma once

#include "afxwin.h"
#include "helm/dialogs/C_Q_DlgDataViewer.h"

class C_Q_DlgExpertView : public CDialog {
public:
    explicit C_Q_DlgExpertView(CWnd* parent = nullptr);

    // Viewer n, 1 to 5 (null otherwise).
    C_Q_DlgDataViewer* F_GetViewer(int n) { return n >= 1 && n <= 5 ? &m_viewer[n - 1] : nullptr; }
    // Writes `text` into row `row` of viewer n.
    void P_SetValue(int n, unsigned row, CString* text);
    // -1 without a window, else 0: every viewer shows "no value".
    int P_Reset();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { hide(); }
    void OnCancel() override { hide(); }

private:
    void hide();

    C_Q_DlgDataViewer m_viewer[5];
    HICON m_icon = nullptr;
};
