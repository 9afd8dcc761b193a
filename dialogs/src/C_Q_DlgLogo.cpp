/*
 * Shows a logo dialog of one or two bitmaps over a background control, laid out again on every
 * resize. P_InitTypeRepeater must be called before the window is created. With type 1 the second
 * picture is hidden and the first is centred; otherwise the first is placed near the right edge
 * and the second near the left edge.
 */
#include "helm/dialogs/C_Q_DlgLogo.h"

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/toolkit/CLanguageTools.h"

namespace {

CSize size_of(const CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    return rect.Size();
}

}  // namespace

BEGIN_MESSAGE_MAP(C_Q_DlgLogo, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

C_Q_DlgLogo::C_Q_DlgLogo(CWnd* parent) : CDialog(IDD_LOGO, parent) {}

C_Q_DlgLogo::~C_Q_DlgLogo() = default;

void C_Q_DlgLogo::P_InitTypeRepeater(unsigned type) { m_type = type; }

void C_Q_DlgLogo::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOGO_BACKGROUND, m_background);
    DDX_Control(dx, IDC_LOGO_PICTURE, m_picture);
    DDX_Control(dx, IDC_LOGO_SECOND_PICTURE, m_secondPicture);
}

BOOL C_Q_DlgLogo::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    if (m_pictureBitmap.LoadBitmap(IDB_LOGO_PICTURE))
        m_picture.SetBitmap(m_pictureBitmap);
    if (m_secondPictureBitmap.LoadBitmap(IDB_LOGO_SECOND_PICTURE))
        m_secondPicture.SetBitmap(m_secondPictureBitmap);
    if (m_type == 1)
        m_secondPicture.ShowWindow(SW_HIDE);
    CRect client;
    GetClientRect(&client);
    layout(client.Width(), client.Height());
    return TRUE;
}

void C_Q_DlgLogo::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    layout(cx, cy);
}

void C_Q_DlgLogo::layout(int cx, int cy)
{
    // Resizes that arrive before the controls are attached are skipped; OnInitDialog runs the
    // layout again once they are attached.
    if (!m_background.m_hWnd || !m_picture.m_hWnd || !m_secondPicture.m_hWnd)
        return;
    m_background.MoveWindow(0, 0, cx, cy);
    const CSize picture = size_of(m_picture);
    if (m_type == 1) {
        m_picture.MoveWindow((cx - picture.cx) / 2, (cy - picture.cy) / 2, picture.cx, picture.cy);
        return;
    }
    // There is a 10 px margin on the right: for example, with cx 400 and a 100 px picture, the
    // picture goes at x 290. Pictures are centred vertically and keep their current size.
    m_picture.MoveWindow(cx - 10 - picture.cx, (cy - picture.cy) / 2, picture.cx, picture.cy);
    const CSize second = size_of(m_secondPicture);
    m_secondPicture.MoveWindow(10, (cy - second.cy) / 2, picture.cx, second.cy);
}
