/*
 * Behaviour of the reactivatable rejection filter and of the beacon choice, plus filling beacon
 * lists.
 */
#include "page_choices.h"

#include <algorithm>

namespace helm::dialogs {

int ReactivatableFilter::select(int index, bool reactivatable)
{
    // The flag is stored first, so a later enable() applies it even when the list has no window
    // now.
    m_reactivatable = reactivatable;
    if (!m_list.m_hWnd)
        return -1;
    if (m_activate.m_hWnd)
        m_activate.EnableWindow(reactivatable);
    return m_list.SetCurSel(index);
}

void ReactivatableFilter::enable(bool enable)
{
    if (m_list.m_hWnd)
        m_list.EnableWindow(enable);
    if (m_activate.m_hWnd)
        m_activate.EnableWindow(enable && m_reactivatable);
}

void BeaconChoice::on_pick(bool locked, const std::function<void()>& tell)
{
    const int picked = m_list.GetCurSel();
    // Re-picking the remembered entry posts nothing.
    if (picked == m_remembered)
        return;
    if (locked) {
        m_list.SetCurSel(m_remembered);
        return;
    }
    m_remembered = picked;
    tell();
}

void fill_beacons(CComboBox& list, unsigned count)
{
    list.ResetContent();
    CString entry;
    // Entries are numbered from 0; counts above 64 are cut to 64.
    for (unsigned i = 0; i < std::min(count, 64u); ++i) {
        entry.Format("n\xB0%u", i);
        list.InsertString(list.GetCount(), entry);
    }
}

}  // namespace helm::dialogs
