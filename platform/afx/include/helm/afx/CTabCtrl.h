// CTabCtrl: the tab control's object.
#pragma once

#include "helm/afx/CImageList.h"
#include "helm/afx/CWnd.h"
#include "helm/comctl/commctrl.h"

class CTabCtrl : public CWnd {
public:
    int GetItemCount() const { return int(::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0)); }
    int GetCurSel() const { return int(::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0)); }
    // The tab before; selecting by program tells the parent nothing.
    int SetCurSel(int item) { return int(::SendMessage(m_hWnd, TCM_SETCURSEL, WPARAM(item), 0)); }
    // The new tab's index, or -1.
    LONG InsertItem(int item, LPCSTR text, int image = -1)
    {
        TCITEM entry{};
        entry.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0);
        entry.pszText = const_cast<LPSTR>(text ? text : "");
        entry.iImage = image;
        return LONG(::SendMessage(m_hWnd, TCM_INSERTITEM, WPARAM(item), LPARAM(&entry)));
    }
    BOOL SetItem(int item, TCITEM* entry) { return BOOL(::SendMessage(m_hWnd, TCM_SETITEM, WPARAM(item), LPARAM(entry))); }
    BOOL GetItem(int item, TCITEM* entry) const
    {
        return BOOL(::SendMessage(m_hWnd, TCM_GETITEM, WPARAM(item), LPARAM(entry)));
    }
    BOOL DeleteItem(int item) { return BOOL(::SendMessage(m_hWnd, TCM_DELETEITEM, WPARAM(item), 0)); }
    BOOL DeleteAllItems() { return BOOL(::SendMessage(m_hWnd, TCM_DELETEALLITEMS, 0, 0)); }
    BOOL GetItemRect(int item, LPRECT rect) const
    {
        return BOOL(::SendMessage(m_hWnd, TCM_GETITEMRECT, WPARAM(item), LPARAM(rect)));
    }
    // larger FALSE: the display area of a window rectangle; TRUE: the
    // window rectangle of a display area.
    void AdjustRect(BOOL larger, LPRECT rect) { ::SendMessage(m_hWnd, TCM_ADJUSTRECT, WPARAM(larger), LPARAM(rect)); }
    HIMAGELIST SetImageList(CImageList* list)
    {
        return HIMAGELIST(::SendMessage(m_hWnd, TCM_SETIMAGELIST, 0, LPARAM(list ? list->m_hImageList : nullptr)));
    }
};
