// Choices of the sensor pages that need more than a post: a rejection
// filter whose "Activate" button counts only while the filter may be
// activated again, and a beacon list whose picks are refused while the
// page is locked.
#pragma once

#include <functional>

#include "afxwin.h"

namespace helm::dialogs {

class ReactivatableFilter {
public:
    ReactivatableFilter(CComboBox& list, CButton& activate) : m_list(list), m_activate(activate) {}

    // Keeps the flag (also without window: then -1), enables "Activate"
    // by it and selects `index`; the list's answer.
    int select(int index, bool reactivatable);
    // "Activate" follows `enable` only while the flag is set.
    void enable(bool enable);

private:
    CComboBox& m_list;
    CButton& m_activate;
    bool m_reactivatable = false;
};

class BeaconChoice {
public:
    explicit BeaconChoice(CComboBox& list) : m_list(list) {}

    void remember(int index) { m_remembered = index; }
    int remembered() const { return m_remembered; }
    // The operator picked an entry. While the page is locked the list goes
    // back to the remembered entry, which stays remembered, and the host is
    // told nothing: the same pick is refused again next time. Otherwise the
    // new entry is remembered and the host told.
    void on_pick(bool locked, const std::function<void()>& tell);

private:
    CComboBox& m_list;
    int m_remembered = 0;
};

// Empties a beacon list and appends "n°0", "n°1"... one per beacon (at
// most 64).
void fill_beacons(CComboBox& list, unsigned count);

}  // namespace helm::dialogs
