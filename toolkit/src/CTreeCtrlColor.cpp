/*
 * Adds per-item colours and bold to a tree control. Colours live in a map keyed by item handle,
 * custom draw applies the on or off pair according to selection, and entries are dropped when an
 * item is deleted or the tree is cleared. Setters ignore unknown handles and unchanged values, and
 * invalidate only the item's row.
 */
#include "helm/toolkit/CTreeCtrlColor.h"

IMPLEMENT_DYNAMIC(CTreeCtrlColor, CTreeCtrl)

BEGIN_MESSAGE_MAP(CTreeCtrlColor, CTreeCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEM, OnDeleteItem)
END_MESSAGE_MAP()

HTREEITEM CTreeCtrlColor::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    return CTreeCtrl::InsertItem(text, parent, after);
}

BOOL CTreeCtrlColor::DeleteAllItems()
{
    const BOOL done = CTreeCtrl::DeleteAllItems();
    // The map is emptied whatever the base call returned.
    m_colours.clear();
    return done;
}

void CTreeCtrlColor::F_SetItemColor(HTREEITEM item, COLORREF backgroundOn, COLORREF backgroundOff, COLORREF textOn,
                                    COLORREF textOff)
{
    if (!known(item))
        return;
    const Colours colours{backgroundOn, backgroundOff, textOn, textOff};
    auto found = m_colours.find(item);
    if (found != m_colours.end() && found->second == colours)
        return;
    m_colours[item] = colours;
    repaint(item);
}

bool CTreeCtrlColor::known(HTREEITEM item) const
{
    TVITEM fields{};
    fields.mask = TVIF_HANDLE;
    fields.hItem = item;
    // A null handle is refused without sending a message; otherwise the tree's answer to
    // TVM_GETITEM decides.
    return item && SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields));
}

void CTreeCtrlColor::F_SetItemBold(HTREEITEM item, bool bold)
{
    if (!known(item))
        return;
    const UINT state = bold ? TVIS_BOLD : 0;
    if (GetItemState(item, TVIS_BOLD) == state)
        return;
    SetItemState(item, state, TVIS_BOLD);
    repaint(item);
}

void CTreeCtrlColor::repaint(HTREEITEM item)
{
    CRect row;
    // Nothing is invalidated for an item outside the visible area, because GetItemRect then fails.
    if (!m_hWnd || !GetItemRect(item, &row, FALSE))
        return;
    CRect client;
    GetClientRect(&client);
    row.left = client.left;
    row.right = client.right;
    InvalidateRect(&row);
}

void CTreeCtrlColor::OnCustomDraw(NMHDR* header, LRESULT* result)
{
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    switch (draw->nmcd.dwDrawStage) {
    // Asking for item notifications here is what makes CDDS_ITEMPREPAINT arrive at all.
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: {
        auto found = m_colours.find(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
        if (found != m_colours.end()) {
            // Selected items get the On colours; items not in the map keep the tree's defaults.
            const bool on = (draw->nmcd.uItemState & CDIS_SELECTED) != 0;
            draw->clrText = on ? found->second.textOn : found->second.textOff;
            draw->clrTextBk = on ? found->second.backgroundOn : found->second.backgroundOff;
        }
        *result = CDRF_DODEFAULT;
        return;
    }
    default: *result = CDRF_DODEFAULT; return;
    }
}

BOOL CTreeCtrlColor::OnDeleteItem(NMHDR* header, LRESULT*)
{
    m_colours.erase(reinterpret_cast<NMTREEVIEW*>(header)->itemOld.hItem);
    return FALSE;  // the parent hears of it too
}
