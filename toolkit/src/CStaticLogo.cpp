/*
 * Paints a logo in a static control. The constructor loads bitmap kinds 0 and 1 into a small and a
 * large image list with white as the transparent colour. OnPaint draws the large one centred when
 * it fits the control, otherwise the small one, on a white fill with a sunken edge. DestroyWindow
 * frees both lists.
 */
#include "helm/toolkit/CStaticLogo.h"

#include "helm/toolkit/WidgetryFunctions.h"

IMPLEMENT_DYNAMIC(CStaticLogo, CStatic)

BEGIN_MESSAGE_MAP(CStaticLogo, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// One picture with white as its transparent colour.
void fill(CImageList& list, int kind)
{
    CBitmap bitmap;
    BITMAP info{};
    if (!F_Q_LoadBitmap(kind, &bitmap, &info))
        return;
    if (list.Create(info.bmWidth, info.bmHeight, 255, 1, 0))
        list.Add(&bitmap, RGB(255, 255, 255));
}

// Where the list's picture lies centred in `area`, when it fits there.
bool centred(const CImageList& list, const CRect& area, CRect& place)
{
    int cx = 0, cy = 0;
    if (!list.m_hImageList || list.GetImageCount() < 1 || !list.GetIconSize(&cx, &cy))
        return false;
    // Offsets are measured from the origin, which is the client corner: an area of 100 by 60 and a
    // 32 by 32 picture give (34,14)-(66,46). A picture larger than the area yields a negative
    // offset and false.
    place = CRect(CPoint((area.Width() - cx) / 2, (area.Height() - cy) / 2), CSize(cx, cy));
    return place.left >= area.left && place.top >= area.top && place.right <= area.right &&
           place.bottom <= area.bottom;
}

}  // namespace

CStaticLogo::CStaticLogo()
{
    fill(m_small, 0);
    fill(m_large, 1);
}

CStaticLogo::~CStaticLogo() = default;

BOOL CStaticLogo::DestroyWindow()
{
    m_small.DeleteImageList();
    m_large.DeleteImageList();
    return CStatic::DestroyWindow();
}

void CStaticLogo::PreSubclassWindow()
{
    ModifyStyle(SS_RIGHT, SS_CENTERIMAGE | SS_WHITERECT);
    ModifyStyleEx(WS_EX_STATICEDGE, 0);
    CStatic::PreSubclassWindow();
}

void CStaticLogo::OnPaint()
{
    CPaintDC dc(this);
    CRect area;
    GetWindowRect(&area);
    ScreenToClient(&area);
    CRect place;
    CImageList* list = centred(m_large, area, place) ? &m_large : centred(m_small, area, place) ? &m_small : nullptr;
    // When neither picture fits, nothing at all is painted, not even the background.
    if (!list)
        return;
    dc.FillRect(&area, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))));
    list->Draw(&dc, 0, place.TopLeft(), ILD_TRANSPARENT);
    dc.Draw3dRect(&area, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
}
