// The geometry grid's in-place editors: an edit box for the values and a
// drop-down list for the mount. Each ends with exactly one of the grid's
// two registered messages, sent to the grid: accepted (Return, and for the
// drop-down a pick or its closing) or cancelled (Escape, which empties the
// editor first). Ending hides the editor and gives the focus to the grid.
#pragma once

#include <functional>

#include "afxwin.h"

// "{67E41710-2C7F-4413-8700-B2E54049ADC0}" and
// "{C475369E-FC28-4102-BB0B-38CACC3A3B32}", registered once per process.
UINT F_GetGeoEditAcceptedMsg();
UINT F_GetGeoEditCancelledMsg();

// Tab, Shift+Tab, Up and Down that reach an editor go to the grid's
// navigation (the grid takes them before they are dispatched where the
// loop lets it; a loop that does not still brings them here).
using GeoNavigation = std::function<bool(WPARAM key)>;

class CGeoEditCtrl : public CEdit {
public:
    // Ends a shown edit, as the grid asks before it moves on.
    void P_End(bool accepted);
    void P_SetNavigation(GeoNavigation navigation) { m_navigate = std::move(navigation); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bEnding = false;
    GeoNavigation m_navigate;
};

class CGeoComboCtrl : public CComboBox {
public:
    void P_End(bool accepted);
    void P_SetNavigation(GeoNavigation navigation) { m_navigate = std::move(navigation); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    bool m_bEnding = false;
    GeoNavigation m_navigate;
};

// The grid's header: the arrow stays over dividers, double clicks do
// nothing.
class CGeoHeaderCtrl : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
