// CControlBar: a bar that docks in a frame window. Only what a frame needs
// to find its bars: a bar made in a frame joins the frame's list under its
// id (its window's control id) and leaves it when it goes.
#pragma once

#include "helm/afx/CWnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)

public:
    CControlBar() = default;
    ~CControlBar() override;

    using CWnd::Create;
    // A child window of `frame` with the id `id`.
    BOOL Create(CFrameWnd* frame, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

    CFrameWnd* m_pDockSite = nullptr;
};
