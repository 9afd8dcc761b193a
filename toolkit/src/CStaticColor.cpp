/*
 * Static control that paints its own text and background colours by handling the reflected
 * WM_CTLCOLOR message. m_brush always matches m_crBck: the constructor creates it and
 * F_SetBckColor rebuilds it, and CtlColor hands it back. Passing system_colour to either setter
 * picks the button face or button text system colour.
 */
#include "helm/toolkit/CStaticColor.h"

IMPLEMENT_DYNAMIC(CStaticColor, CStaticFont)

BEGIN_MESSAGE_MAP(CStaticColor, CStaticFont)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CStaticColor::CStaticColor() : m_crBck(GetSysColor(COLOR_BTNFACE)), m_crTxt(GetSysColor(COLOR_BTNTEXT))
{
    m_brush.CreateSolidBrush(m_crBck);
}

CStaticColor::~CStaticColor() = default;

void CStaticColor::F_SetBckColor(COLORREF colour)
{
    if (colour == system_colour)
        colour = GetSysColor(COLOR_BTNFACE);
    // An unchanged colour keeps the brush and skips the repaint.
    if (colour == m_crBck)
        return;
    m_crBck = colour;
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(colour);
    if (m_hWnd)
        Invalidate();
}

void CStaticColor::F_SetTxtColor(COLORREF colour)
{
    if (colour == system_colour)
        colour = GetSysColor(COLOR_BTNTEXT);
    if (colour == m_crTxt)
        return;
    m_crTxt = colour;
    if (m_hWnd)
        Invalidate();
}

// SetBkColor covers the cells behind the text, and the returned brush fills the rest of the
// control.
HBRUSH CStaticColor::CtlColor(CDC* dc, UINT)
{
    dc->SetTextColor(m_crTxt);
    dc->SetBkColor(m_crBck);
    return m_brush;
}
