// CListCtrl: the list view's object.
#pragma once

#include "helm/afx/CWnd.h"
#include "helm/comctl/commctrl.h"

// Wraps the list view control: each inline call sends the control one message through its window
// handle, directly or through the list view macros, so the window must exist first. Column, item
// and text calls go by zero-based index.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)

public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        // Makes a window of the list view class; the inherited Create stays reachable through the
        // using declaration.
        return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
    }
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    // The column index goes in as the message's wParam; the result is TRUE when the column was
    // removed.
    BOOL DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, column)); }
    int InsertItem(int item, LPCSTR text);
    BOOL DeleteItem(int item) { return ListView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    CString GetItemText(int item, int subItem) const;
    // LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER fit the contents.
    BOOL SetColumnWidth(int column, int width) { return ListView_SetColumnWidth(m_hWnd, column, width); }
    int GetColumnWidth(int column) const { return ListView_GetColumnWidth(m_hWnd, column); }
    // Returns the extended styles in force before.
    DWORD SetExtendedStyle(DWORD style) { return ListView_SetExtendedListViewStyle(m_hWnd, style); }
    // The header control (a temporary object unless bound).
    CWnd* GetHeaderCtrl() const { return FromHandle(ListView_GetHeader(m_hWnd)); }
};
