// C_Q_DlgLogo: the logo panel. For repeater type 1 (the default) one
// picture centred on white; for other types the picture 10 pixels from the
// right edge and the second picture 10 pixels from the left, both centred
// vertically. Every operation is skipped while the dialog has no window.
#pragma once

#include "afxwin.h"

class C_Q_DlgLogo : public CDialog {
public:
    explicit C_Q_DlgLogo(CWnd* parent = nullptr);
    ~C_Q_DlgLogo() override;

    // Before the window is made: whether the second picture shows.
    void P_InitTypeRepeater(unsigned type);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT type, int cx, int cy);

private:
    void layout(int cx, int cy);

    CStatic m_background;
    CStatic m_picture;
    CStatic m_secondPicture;
    CBitmap m_pictureBitmap;
    CBitmap m_secondPictureBitmap;
    unsigned m_type = 1;

    DECLARE_MESSAGE_MAP()
};
