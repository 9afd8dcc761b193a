// CFrameWnd: a frame window, here only as the dock site of its control
// bars: the bars created in it are listed, and found again by their id.
#pragma once

#include <vector>

#include "helm/afx/CWnd.h"

class CControlBar;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)

public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // The bar of that id among the frame's, or null.
    CControlBar* GetControlBar(UINT id) const;
    // Done by a bar when it is created in the frame and when it goes.
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);

private:
    std::vector<CControlBar*> m_listControlBars;
};
