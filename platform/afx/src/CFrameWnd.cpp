/*
 * Tracks the control bars of a frame as a list of pointers the frame does not own. AddControlBar
 * appends a bar once, RemoveControlBar drops it, and GetControlBar finds one by its child ID. The
 * destructor clears the back pointer of each bar still listed.
 */
#include "helm/afx/CFrameWnd.h"

#include <algorithm>

#include "helm/afx/CControlBar.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

CFrameWnd::~CFrameWnd()
{
    // Bars that outlive their frame no longer point at it.
    for (CControlBar* bar : m_listControlBars)
        bar->m_pDockSite = nullptr;
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const
{
    // ID 0 never matches, bars without a window are skipped, and the first match wins.
    if (id == 0)
        return nullptr;
    for (CControlBar* bar : m_listControlBars)
        if (bar->GetSafeHwnd() && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    // A null bar or one already listed is ignored, so the list holds each bar at most once.
    if (bar && std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    std::erase(m_listControlBars, bar);
}
