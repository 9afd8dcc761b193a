// C_Q_DlgStateRepeater: the link's state ("Disconnected", "Connected"...)
// in white bold letters on black, filling the panel.
#pragma once

#include "afxwin.h"
#include "helm/toolkit/CStaticColor.h"

class C_Q_DlgStateRepeater : public CDialog {
public:
    explicit C_Q_DlgStateRepeater(CWnd* parent = nullptr);
    ~C_Q_DlgStateRepeater() override;

    // 0, or -1 without a window (or a text).
    int F_SetTexteViewer(CString* text);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy);

private:
    CStaticColor m_text;

    DECLARE_MESSAGE_MAP()
};
