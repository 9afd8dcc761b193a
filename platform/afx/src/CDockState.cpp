/*
 * Keeps a list of heap-allocated control-bar records read back from the application profile.
 * LoadState empties the list with Clear, then, for a profile name P, reads the bar count from
 * section "P-Summary" and one record from each of the sections "P-Bar0", "P-Bar1" and so on. The
 * destructor frees the records through Clear.
 */
#include "helm/afx/CDockState.h"

#include <algorithm>

#include "helm/afx/CWinApp.h"

IMPLEMENT_DYNAMIC(CDockState, CObject)

CDockState::~CDockState() { Clear(); }

void CDockState::Clear()
{
    // The records belong to this object, so each one is deleted before the array is emptied.
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

void CDockState::LoadState(LPCSTR profileName)
{
    Clear();
    CWinApp* app = AfxGetApp();
    if (!app || !profileName)
        return;
    CString summary;
    summary.Format("%s-Summary", profileName);
    // The stored count is capped at kMaxBars, and a missing or zero count loads no bars.
    const int bars = std::min(static_cast<int>(app->GetProfileInt(summary, "Bars", 0)), kMaxBars);
    for (int i = 0; i < bars; ++i) {
        CString section;
        section.Format("%s-Bar%d", profileName, i);
        auto* info = new CControlBarInfo;
        info->m_nBarID = app->GetProfileInt(section, "BarID", 0);
        info->m_bFloating = app->GetProfileInt(section, "Floating", FALSE) != 0;
        info->m_bVisible = app->GetProfileInt(section, "Visible", TRUE) != 0;
        // A bar's list of docked IDs is capped at kMaxDocked and read from the keys "Bar#0",
        // "Bar#1" and so on. A missing key reads as 0.
        const int docked = std::min(static_cast<int>(app->GetProfileInt(section, "Bars", 0)), kMaxDocked);
        for (int j = 0; j < docked; ++j) {
            CString key;
            key.Format("Bar#%d", j);
            info->m_arrBarID.Add(app->GetProfileInt(section, key, 0));
        }
        m_arrBarInfo.Add(info);
    }
}
