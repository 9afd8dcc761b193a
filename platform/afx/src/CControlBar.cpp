/*
 * Creates a control bar as a zero-sized child window of a frame that already has a window, and
 * keeps the bar registered with that frame from a successful Create until destruction.
 */
#include "helm/afx/CControlBar.h"

#include "helm/afx/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::~CControlBar()
{
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

BOOL CControlBar::Create(CFrameWnd* frame, UINT id, DWORD style)
{
    if (!frame || !frame->GetSafeHwnd())
        return FALSE;
    const CRect none(0, 0, 0, 0);
    if (!CWnd::Create(AfxRegisterWndClass(0), "", style | WS_CHILD, none, frame, id))
        return FALSE;
    m_pDockSite = frame;
    frame->AddControlBar(this);
    return TRUE;
}
