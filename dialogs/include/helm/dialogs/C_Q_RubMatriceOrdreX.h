// C_Q_RubMatriceOrdreX: one row of a 3 x 3 matrix, three cells of a number
// ("%.06f", eleven characters) under a label (template 4221). A plain
// child dialog without the page frame: it posts nothing, its host reads it.
// Every operation returns -1, and does nothing, without a window.
#pragma once

#include "afxwin.h"
#include "helm/toolkit/CEditRestricted.h"

class C_Q_RubMatriceOrdreX : public CDialog {
public:
    explicit C_Q_RubMatriceOrdreX(CWnd* parent = nullptr);

    int F_SetViewParam(double* values);
    // -1 when a cell is empty (the others are still read).
    int F_GetViewParam(double* values);
    int F_SetViewEnable(bool enable);
    // The label's text.
    int F_SetTitle(CString title);
    // The three cells 0.
    int F_InitDlg();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    // A child panel: Enter and Escape end nothing.
    void OnOK() override {}
    void OnCancel() override {}

private:
    CEditRestricted m_editCell[3];
};
