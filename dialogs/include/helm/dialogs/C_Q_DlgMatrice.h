// C_Q_DlgMatrice: one row of a 3 x 3 matrix, three numeric edits
// ("+-1234567890.", at most 11 characters). Operations return 0, or -1
// while the dialog has no window.
#pragma once

#include "afxwin.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_DlgMatrice : public CDialog {
public:
    explicit C_Q_DlgMatrice(CWnd* parent = nullptr);
    ~C_Q_DlgMatrice() override;

    // Each as "%.06f".
    int F_SetViewParam(double values[3]);
    // Each edit read with atof; a value whose edit is empty is left as it
    // was and makes the result -1.
    int F_GetViewParam(double values[3]);
    int F_SetViewEnable(bool enable);
    // Three zeros.
    int F_InitDlg();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    bool has_windows() const;

    CEditRestricted m_edits[3];

    DECLARE_MESSAGE_MAP()
};
