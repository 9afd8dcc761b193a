// CDockState: the docking state of a frame's bars as the class library
// keeps it in the application's profile under a name: a section
// "<name>-Summary" with the number of bars ("Bars"), and one section
// "<name>-Bar<i>" per bar with its id ("BarID"), whether it floats
// ("Floating") and, for a dock bar, the ids of the bars docked in it
// ("Bars", then "Bar#<j>"; 0 separates rows, an id above 0xFFFF holds the
// place of a bar that is hidden). Only loading is here.
#pragma once

#include "helm/afx/CObject.h"
#include "helm/afx/arrays.h"

class CControlBarInfo {
public:
    UINT m_nBarID = 0;
    BOOL m_bFloating = FALSE;
    BOOL m_bVisible = TRUE;
    CUIntArray m_arrBarID;
};

class CDockState : public CObject {
    DECLARE_DYNAMIC(CDockState)

public:
    // Counts read from the profile beyond these are taken as these.
    static constexpr int kMaxBars = 1024;
    static constexpr int kMaxDocked = 1024;

    CDockState() = default;
    ~CDockState() override;
    CDockState(const CDockState&) = delete;
    CDockState& operator=(const CDockState&) = delete;

    // Reads the state saved under `profileName` from the current
    // application's profile; a name nothing was saved under gives no bars.
    void LoadState(LPCSTR profileName);
    void Clear();

    // CControlBarInfo*, owned.
    CPtrArray m_arrBarInfo;
};
