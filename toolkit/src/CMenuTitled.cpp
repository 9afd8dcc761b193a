/*
 * Popup menu with an owner-drawn title row at the top, drawn in bold on the active caption colours
 * and followed by a separator. The constructor registers a window message and uses its number as
 * the title item's id. MeasureItem and DrawItem act only on items with that id. The bold font is
 * made from the default GUI font on first use and cached in m_font.
 */
#include "helm/toolkit/CMenuTitled.h"

IMPLEMENT_DYNAMIC(CMenuTitled, CMenu)

namespace {
// Room around the title's text.
constexpr int title_margin_x = 8;
constexpr int title_margin_y = 3;
}  // namespace

CMenuTitled::CMenuTitled() : m_nTitleId(RegisterWindowMessage("Pop Up Menu Title")) {}

CMenuTitled::~CMenuTitled() = default;

void CMenuTitled::F_MenuAddTitle(const char* title)
{
    // The menu must already be created or loaded; otherwise nothing is inserted.
    if (!m_hMenu)
        return;
    m_strTitle = title ? title : "";
    // The title is disabled so it cannot be chosen. Inserting at position 0 pushes the existing
    // items down, and the separator goes in straight after the title.
    InsertMenu(0, MF_BYPOSITION | MF_OWNERDRAW | MF_DISABLED, m_nTitleId,
               reinterpret_cast<LPCSTR>(m_strTitle.GetString()));
    InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
}

HFONT CMenuTitled::title_font()
{
    // Created on first use by either measuring or drawing, then reused for the life of the object.
    if (!m_font.m_hObject) {
        LOGFONT font{};
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
        font.lfWeight = FW_BOLD;
        m_font.CreateFontIndirect(&font);
    }
    return m_font;
}

void CMenuTitled::MeasureItem(LPMEASUREITEMSTRUCT measureItem)
{
    if (measureItem->itemID != m_nTitleId)
        return;
    // A memory DC compatible with the screen is enough to measure the text in the title font.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, title_font());
    SIZE size{};
    ::GetTextExtentPoint32(dc, m_strTitle, m_strTitle.GetLength(), &size);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // For example, text measuring 60 by 13 pixels gives an item 76 by 19.
    measureItem->itemWidth = static_cast<UINT>(size.cx + 2 * title_margin_x);
    measureItem->itemHeight = static_cast<UINT>(size.cy + 2 * title_margin_y);
}

void CMenuTitled::DrawItem(LPDRAWITEMSTRUCT drawItem)
{
    if (drawItem->itemID != m_nTitleId)
        return;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect area(drawItem->rcItem);
    // The whole item is filled first, and the text is then drawn transparently over it,
    // left-aligned after the horizontal margin and centred vertically; DT_NOPREFIX keeps any & as
    // a literal character.
    dc->FillSolidRect(&area, GetSysColor(COLOR_ACTIVECAPTION));
    CFont* old = dc->SelectObject(CFont::FromHandle(title_font()));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    area.DeflateRect(title_margin_x, 0);
    dc->DrawText(m_strTitle, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    dc->SelectObject(old);
}
