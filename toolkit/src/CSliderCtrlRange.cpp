/*
 * Track bar that selects a sub-range [m_nSelMin, m_nSelMax] of [m_nMin, m_nMax] with two thumbs.
 * It paints itself and handles its own mouse input and the keys along its axis. Input flows from a
 * press or key into moved, which computes new ends, then into apply, which stores them, repaints
 * and posts this window's changing message. A release, or loss of capture, posts the changed
 * message if the drag changed anything; setters called by the program post nothing. pixel_of,
 * value_at and ticks_between convert between values and pixels, leaving room for one thumb at each
 * end of the track.
 */
#include "helm/toolkit/CSliderCtrlRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "helm/toolkit/CColorTools.h"

IMPLEMENT_DYNAMIC(CSliderCtrlRange, CSliderCtrl)

BEGIN_MESSAGE_MAP(CSliderCtrlRange, CSliderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
END_MESSAGE_MAP()

namespace {

// How far the derived colours lie from the background.
constexpr BYTE relief = 60;
// The longest thumb along the slider's axis.
constexpr int thumb_limit = 8;

// Mirror of CColorTools::F_ColorLighten that stops each channel at 0 instead of 255.
COLORREF darken(COLORREF colour, BYTE amount)
{
    auto lower = [amount](int channel) { return static_cast<BYTE>(std::max(channel - amount, 0)); };
    return RGB(lower(GetRValue(colour)), lower(GetGValue(colour)), lower(GetBValue(colour)));
}

}  // namespace

// The background and thumb face start as the button face colour and the band as the highlight
// colour. make_tools builds the pens and brushes before any window exists.
CSliderCtrlRange::CSliderCtrlRange()
    : m_crBck(GetSysColor(COLOR_BTNFACE)), m_crBand(GetSysColor(COLOR_HIGHLIGHT)), m_crFace(GetSysColor(COLOR_BTNFACE))
{
    make_tools();
}

CSliderCtrlRange::~CSliderCtrlRange() = default;

// The light and shadow colours lie relief steps either side of the background; for example,
// RGB(240,240,240) gives RGB(255,255,255) and RGB(180,180,180). The old GDI objects are deleted
// first so F_SetColorBck can rebuild them on the same CPen and CBrush members.
void CSliderCtrlRange::make_tools()
{
    m_crLight = CColorTools::F_ColorLighten(m_crBck, relief);
    m_crShadow = darken(m_crBck, relief);
    m_penLight.DeleteObject();
    m_penShadow.DeleteObject();
    m_brushBck.DeleteObject();
    m_brushBand.DeleteObject();
    m_penLight.CreatePen(PS_SOLID, 1, m_crLight);
    m_penShadow.CreatePen(PS_SOLID, 1, m_crShadow);
    m_brushBck.CreateSolidBrush(m_crBck);
    m_brushBand.CreateSolidBrush(m_crBand);
}

void CSliderCtrlRange::PreSubclassWindow()
{
    CSliderCtrl::PreSubclassWindow();
    // The names carry the window, so every slider has messages of its own.
    const unsigned handle = static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_hWnd));
    CString name;
    name.Format("CCustomSlider Selection Changed  - %X - {92610D9C-BCEC-47e7-8D9E-FA52A5FFDFB0}", handle);
    m_nMsgChanged = RegisterWindowMessage(name);
    name.Format("CCustomSlider Selection Changing - %X - {92610D9C-BCEC-47e7-8D9E-FA52A5FFDFB0}", handle);
    m_nMsgChanging = RegisterWindowMessage(name);
    Invalidate();
}

// ---------------------------------------------------------------------------
// The program's side.

void CSliderCtrlRange::F_SetRange(int a, int b)
{
    // Orders the ends and caps the minimum selection width at the range's span. A selection end
    // now outside the range is reset: the lower end to m_nMin and the upper end to m_nMax. For
    // example, a selection of 95..99 moved into a range of 0..50 becomes 0..50, and 20..80 moved
    // into 50..60 becomes 50..60.
    m_nMin = std::min(a, b);
    m_nMax = std::max(a, b);
    m_nMinWidth = std::min(m_nMinWidth, m_nMax - m_nMin);
    if (m_nSelMin < m_nMin || m_nSelMin > m_nMax)
        m_nSelMin = m_nMin;
    if (m_nSelMax < m_nMin || m_nSelMax > m_nMax)
        m_nSelMax = m_nMax;
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

// A lower end below the range becomes m_nMin; one inside the range and below selMax is taken; any
// other keeps the current lower end. For example, with range 0..100 and current selection 40..60,
// F_SetSel(20,50) gives 20..50 and F_SetSel(70,30) gives 40..100. The minimum width is not applied
// here.
void CSliderCtrlRange::F_SetSel(int selMin, int selMax)
{
    int low = m_nSelMin, high = m_nSelMax;
    if (selMin < m_nMin)
        low = m_nMin;
    else if (selMin <= m_nMax && selMin < selMax)
        low = selMin;
    // An upper end above the range, or one not above the lower end asked
    // for, is the range's maximum: keeping the old one could leave it below
    // the new lower end.
    if (selMax >= m_nMin && selMax <= m_nMax && selMax > selMin)
        high = selMax;
    else
        high = m_nMax;
    // No message is posted for a change made by the program.
    apply(low, high, false);
}

void CSliderCtrlRange::F_Disable_Move()
{
    // No repaint is needed, because the thumbs' look depends only on the resize flags and drum
    // mode.
    m_bCanMove = false;
}

void CSliderCtrlRange::F_Disable_Resize_Min()
{
    m_bCanResizeMin = false;
    if (m_hWnd)
        Invalidate();
}

void CSliderCtrlRange::F_Disable_Resize_Max()
{
    m_bCanResizeMax = false;
    if (m_hWnd)
        Invalidate();
}

void CSliderCtrlRange::F_Able_Drum_behaviour(bool drum)
{
    m_bDrum = drum;
    if (m_hWnd)
        Invalidate();
}

bool CSliderCtrlRange::F_ReverseVert_Set(bool reversed)
{
    m_bReverseVert = reversed;
    if (m_hWnd)
        Invalidate();
    return reversed;
}

bool CSliderCtrlRange::F_InvertMouse_Set(bool invert)
{
    // Swaps which button drags a thumb and which drags the whole selection; the flag is read at
    // each press.
    m_bInvertMouse = invert;
    return invert;
}

void CSliderCtrlRange::F_SetColorBck(COLORREF colour)
{
    m_crBck = colour;
    // Rebuilds the pens and brushes; the thumb face and band colours stay as they were.
    make_tools();
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

bool CSliderCtrlRange::apply(int low, int high, bool notify)
{
    // An unchanged selection causes no repaint and no message, and the false return tells press
    // and OnMouseMove that nothing changed.
    if (low == m_nSelMin && high == m_nSelMax)
        return false;
    m_nSelMin = low;
    m_nSelMax = high;
    if (m_hWnd) {
        Invalidate();
        // UpdateWindow paints at once, so the selection follows a drag as the mouse moves.
        UpdateWindow();
    }
    if (notify)
        post(m_nMsgChanging);
    return true;
}

void CSliderCtrlRange::post(UINT message) const
{
    // wParam carries the slider's handle so a parent with several sliders can tell them apart.
    // Nothing is sent for a zero message id or when there is no parent.
    if (message && m_hWnd)
        if (CWnd* parent = GetParent())
            parent->PostMessage(message, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CSliderCtrlRange::fit(int& low, int& high) const
{
    // The width is kept between m_nMinWidth and the range's span, and the pair is then shifted,
    // not shrunk, to lie inside the range. For example, with range 0..100 and m_nMinWidth 10, the
    // pair 95..120 has width 25 and becomes 75..100.
    const int width = std::min(std::max(high - low, m_nMinWidth), m_nMax - m_nMin);
    if (low < m_nMin)
        low = m_nMin;
    if (low + width > m_nMax)
        low = m_nMax - width;
    high = low + width;
}

void CSliderCtrlRange::about_centre(int low, int high, int width, int& outLow, int& outHigh) const
{
    // The requested width is limited as in fit and then centred on the old midpoint, with division
    // truncating. For example, 40..60 with width 30 gives 35..65, and with width 10 gives 45..55.
    width = std::clamp(width, m_nMinWidth, m_nMax - m_nMin);
    outLow = (low + high - width) / 2;
    outHigh = outLow + width;
    fit(outLow, outHigh);
}

// ---------------------------------------------------------------------------
// Geometry along the slider's axis.

bool CSliderCtrlRange::vertical() const
{
    // A window taller than it is wide counts as vertical even without TBS_VERT.
    if (GetStyle() & TBS_VERT)
        return true;
    CRect client;
    GetClientRect(&client);
    return client.Height() > client.Width();
}

bool CSliderCtrlRange::increasing() const
{
    // Horizontal sliders grow to the right. Vertical ones grow upward, or downward when
    // m_bReverseVert is set.
    return !vertical() || m_bReverseVert;
}

int CSliderCtrlRange::length() const
{
    CRect client;
    GetClientRect(&client);
    return vertical() ? client.Height() : client.Width();
}

// For example, a 200-pixel slider has 8-pixel thumbs; an 11-pixel one has 5-pixel thumbs and 1
// pixel of track; one shorter than 3 pixels has no thumbs.
int CSliderCtrlRange::thumb() const
{
    // Both thumbs and at least one pixel of track fit.
    return std::clamp((length() - 1) / 2, 0, thumb_limit);
}

// A value's share of the range is placed on the track between the two thumb margins and rounded.
// For example, with length 216, thumbs of 8, a track of 200 and range 0..100, value 25 sits at
// pixel 58 when values grow rightward or downward, and at 216-8-50 = 158 when they grow upward. An
// empty range puts every value at m_nMin's position.
int CSliderCtrlRange::pixel_of(int value) const
{
    const int t = thumb(), track = length() - 2 * t;
    const double share = m_nMax > m_nMin ? static_cast<double>(value - m_nMin) / (m_nMax - m_nMin) : 0.0;
    const int offset = static_cast<int>(std::lround(share * track));
    return increasing() ? t + offset : length() - t - offset;
}

// Inverse of pixel_of: the result is rounded to the nearest value and clamped, so pixels over the
// thumb margins or outside the window give the range's ends. With the numbers above, pixel 58
// gives 25 and pixel 0 gives 0.
int CSliderCtrlRange::value_at(int pixel) const
{
    const int t = thumb(), track = length() - 2 * t;
    if (track <= 0 || m_nMax <= m_nMin)
        return m_nMin;
    const int offset = increasing() ? pixel - t : length() - t - pixel;
    const long value = m_nMin + std::lround(static_cast<double>(offset) * (m_nMax - m_nMin) / track);
    return static_cast<int>(std::clamp<long>(value, m_nMin, m_nMax));
}

// Converts a pixel distance into a count of values on the same scale, negated when values grow
// upward. For example, with a track of 200 and range 0..100, a move of 30 pixels is 15 values, or
// -15 for a move downward on an upward-growing slider.
int CSliderCtrlRange::ticks_between(int fromPixel, int toPixel) const
{
    const int track = length() - 2 * thumb();
    if (track <= 0)
        return 0;
    const double ticks = static_cast<double>(toPixel - fromPixel) * (m_nMax - m_nMin) / track;
    return static_cast<int>(std::lround(increasing() ? ticks : -ticks));
}

int CSliderCtrlRange::along(CPoint point) const
{
    return vertical() ? point.y : point.x;
}

// For example, on a slider growing rightward with thumbs of 8 and ends at pixels 58 and 108, the
// lower thumb covers 50..58 and the upper 108..116, so the thumbs never cover the band.
void CSliderCtrlRange::thumb_spans(int& lowerFrom, int& lowerTo, int& upperFrom, int& upperTo) const
{
    // The lower thumb lies on the smaller values' side of the lower end,
    // the upper thumb on the larger values' side of the upper end.
    const int t = thumb(), low = pixel_of(m_nSelMin), high = pixel_of(m_nSelMax);
    if (increasing()) {
        lowerFrom = low - t, lowerTo = low;
        upperFrom = high, upperTo = high + t;
    } else {
        lowerFrom = low, lowerTo = low + t;
        upperFrom = high - t, upperTo = high;
    }
}

CRect CSliderCtrlRange::span_rect(int from, int to) const
{
    CRect client;
    GetClientRect(&client);
    // Each span covers the full client extent across the axis.
    return vertical() ? CRect(client.left, from, client.right, to) : CRect(from, client.top, to, client.bottom);
}

CSliderCtrlRange::Grip CSliderCtrlRange::hit(int pixel) const
{
    int lowerFrom, lowerTo, upperFrom, upperTo;
    thumb_spans(lowerFrom, lowerTo, upperFrom, upperTo);
    // Spans are half-open, and the lower thumb is tested first.
    if (pixel >= lowerFrom && pixel < lowerTo)
        return Grip::lower;
    if (pixel >= upperFrom && pixel < upperTo)
        return Grip::upper;
    // The min and max calls make the test work whichever way values run. With the lower thumb at
    // 50..58 and the upper at 108..116 it covers 58..116, but 108..116 has already been claimed by
    // the upper test.
    const int bandFrom = std::min(lowerTo, upperFrom), bandTo = std::max(lowerFrom, upperTo);
    if (pixel >= std::min(bandFrom, bandTo) && pixel < std::max(bandFrom, bandTo))
        return Grip::both;
    return Grip::none;
}

// ---------------------------------------------------------------------------
// The operator's side.

bool CSliderCtrlRange::allowed(Grip grip) const
{
    // Grip::none is never allowed, so press and OnKeyDown stop when nothing may change.
    switch (grip) {
    case Grip::lower: return m_bCanResizeMin;
    case Grip::upper: return m_bCanResizeMax;
    case Grip::both: return m_bCanMove;
    case Grip::none: break;
    }
    return false;
}

void CSliderCtrlRange::moved(Grip grip, int delta, int low, int high, int& outLow, int& outHigh) const
{
    // Works from the given ends without touching the selection, so OnMouseMove can recompute from
    // the press state every time.
    outLow = low;
    outHigh = high;
    switch (grip) {
    case Grip::both:
        outLow += delta;
        outHigh += delta;
        fit(outLow, outHigh);
        break;
    // Without drum mode, the lower end stays inside the range and at least m_nMinWidth below the
    // upper end; the outer max keeps the clamp's bounds ordered. For example, 40..60 with minimum
    // width 10 and delta 15 stops the lower end at 50.
    case Grip::lower:
        // In drum mode the width changes by twice the movement about the same centre, so moving
        // the lower thumb toward larger values narrows the selection. For example, 40..60 with
        // delta 5 gives 45..55 for the lower thumb and 35..65 for the upper.
        if (m_bDrum)
            about_centre(low, high, high - low - 2 * delta, outLow, outHigh);
        else
            outLow = std::clamp(low + delta, m_nMin, std::max(m_nMin, high - m_nMinWidth));
        break;
    // Likewise, the upper end stays inside the range and at least m_nMinWidth above the lower end.
    case Grip::upper:
        if (m_bDrum)
            about_centre(low, high, high - low + 2 * delta, outLow, outHigh);
        else
            outHigh = std::clamp(high + delta, std::min(m_nMax, low + m_nMinWidth), m_nMax);
        break;
    case Grip::none: break;
    }
}

void CSliderCtrlRange::press(Role role, CPoint point)
{
    // Takes keyboard focus so the keys work after a click and the focus rectangle is drawn.
    SetFocus();
    const int value = value_at(along(point));
    // The other role takes the whole selection wherever the press lands.
    Grip grip = role == Role::other ? Grip::both : hit(along(point));
    int delta = 0;
    if (grip == Grip::none) {
        // The main button outside the selection: the nearer end comes to
        // the point, or the whole selection when that end may not move.
        const bool lowerSide = value < m_nSelMin;
        grip = lowerSide ? Grip::lower : Grip::upper;
        if (!allowed(grip))
            grip = Grip::both;
        // delta brings that end to the pressed value; for example, with selection 40..60, a press
        // at 80 sets the upper end to 80.
        delta = value - (lowerSide ? m_nSelMin : m_nSelMax);
    }
    // A selection that may not move as a whole is resized in drum mode,
    // by the end on the pressed side of its centre; a thumb that may not
    // move moves the selection when that may.
    if (grip == Grip::both && !allowed(grip) && m_bDrum)
        grip = 2 * value < m_nSelMin + m_nSelMax ? Grip::lower : Grip::upper;
    if (grip != Grip::both && !allowed(grip))
        grip = Grip::both;
    // When nothing may change, m_grip stays none, so no capture is taken and the button handlers
    // record no drag.
    if (!allowed(grip))
        return;
    int low, high;
    moved(grip, delta, m_nSelMin, m_nSelMax, low, high);
    // The press itself may change the selection; remembering this lets release post the changed
    // message even if the mouse never moves.
    m_bDragChanged = apply(low, high, true);
    m_grip = grip;
    // Drags are measured from this pixel and from these ends, taken after the press's own change;
    // the mouse capture keeps moves arriving after the pointer leaves the control.
    m_nPressPixel = along(point);
    m_nPressMin = m_nSelMin;
    m_nPressMax = m_nSelMax;
    ::SetCapture(m_hWnd);
}

void CSliderCtrlRange::OnMouseMove(UINT, CPoint point)
{
    // Moves count only while a grip is held, between a press and its release.
    if (m_grip == Grip::none)
        return;
    int low, high;
    // Counted from the press, so the grip keeps its hold past the ends.
    moved(m_grip, ticks_between(m_nPressPixel, along(point)), m_nPressMin, m_nPressMax, low, high);
    // For example, with a press at pixel 100, the pointer at 130, a track of 200 and range 0..100,
    // the press-time ends move by 15. m_bDragChanged stays set even if the pointer returns to
    // where it started.
    if (apply(low, high, true))
        m_bDragChanged = true;
}

void CSliderCtrlRange::release()
{
    if (m_grip == Grip::none)
        return;
    // The grip is cleared before ReleaseCapture, so the WM_CAPTURECHANGED that follows finds no
    // drag and the changed message is posted only once.
    m_grip = Grip::none;
    m_nDragButton = 0;
    if (::GetCapture() == m_hWnd)
        ReleaseCapture();
    if (m_bDragChanged)
        post(m_nMsgChanged);
    m_bDragChanged = false;
}

void CSliderCtrlRange::OnLButtonDown(UINT, CPoint point)
{
    press(m_bInvertMouse ? Role::other : Role::main, point);
    // Recording which button's release ends the drag stops the other button's release from ending
    // it.
    if (m_grip != Grip::none)
        m_nDragButton = WM_LBUTTONUP;
}

void CSliderCtrlRange::OnRButtonDown(UINT, CPoint point)
{
    // In drum mode the right button does nothing.
    if (m_bDrum)
        return;
    press(m_bInvertMouse ? Role::main : Role::other, point);
    if (m_grip != Grip::none)
        m_nDragButton = WM_RBUTTONUP;
}

// The track bar's class wants double clicks; a second press is a press.
void CSliderCtrlRange::OnLButtonDblClk(UINT flags, CPoint point)
{
    OnLButtonDown(flags, point);
}

LRESULT CSliderCtrlRange::OnRButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    // lParam packs the client coordinates, and wParam holds the key flags.
    OnRButtonDown(static_cast<UINT>(wParam), CPoint(static_cast<DWORD>(lParam)));
    return 0;
}

void CSliderCtrlRange::OnLButtonUp(UINT, CPoint)
{
    if (m_nDragButton == WM_LBUTTONUP)
        release();
}

void CSliderCtrlRange::OnRButtonUp(UINT, CPoint)
{
    if (m_nDragButton == WM_RBUTTONUP)
        release();
}

LRESULT CSliderCtrlRange::OnCaptureChanged(WPARAM, LPARAM lParam)
{
    // Another window took the mouse: the drag ends where it is.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd && m_grip != Grip::none) {
        // Ends the drag as release does, except that the capture is already gone.
        m_grip = Grip::none;
        m_nDragButton = 0;
        if (m_bDragChanged)
            post(m_nMsgChanged);
        m_bDragChanged = false;
    }
    return 0;
}

void CSliderCtrlRange::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // A page is a tenth of the range and at least 1; for example, 10 for 0..100 and 1 for 0..5.
    const int page = std::max(1, (m_nMax - m_nMin) / 10);
    // The arrows along the slider, toward growing values or back.
    const bool forward = vertical() ? key == (m_bReverseVert ? VK_DOWN : VK_UP) : key == VK_RIGHT;
    const bool backward = vertical() ? key == (m_bReverseVert ? VK_UP : VK_DOWN) : key == VK_LEFT;
    int delta;
    // Home moves by the distance from the lower end to m_nMin, and End by the distance from the
    // upper end to m_nMax, applied to whichever grip is chosen below. Arrows across the axis and
    // all other keys go to the base class.
    if (forward || backward)
        delta = forward ? 1 : -1;
    else if (key == VK_PRIOR || key == VK_NEXT)
        delta = key == VK_NEXT ? page : -page;
    else if (key == VK_HOME)
        delta = m_nMin - m_nSelMin;
    else if (key == VK_END)
        delta = m_nMax - m_nSelMax;
    else {
        CSliderCtrl::OnKeyDown(key, repeat, flags);
        return;
    }
    // Shift moves the upper end and Ctrl the lower end, with Shift winning when both are held.
    // With neither, the whole selection moves, or the upper end moves in drum mode when the whole
    // selection may not.
    Grip grip = GetKeyState(VK_SHIFT) < 0 ? Grip::upper : GetKeyState(VK_CONTROL) < 0 ? Grip::lower : Grip::both;
    if (grip == Grip::both && !allowed(grip) && m_bDrum)
        grip = Grip::upper;
    if (!allowed(grip))
        return;
    int low, high;
    moved(grip, delta, m_nSelMin, m_nSelMax, low, high);
    // Keys post only the changing message; no changed message follows.
    apply(low, high, true);
}

LRESULT CSliderCtrlRange::OnGetDlgCode(WPARAM, LPARAM)
{
    // Asks the dialog to leave the arrow keys to this control instead of using them to move focus.
    return DLGC_WANTARROWS;
}

void CSliderCtrlRange::OnSetFocus(CWnd*)
{
    // Repaints to draw or remove the focus rectangle.
    Invalidate();
}

void CSliderCtrlRange::OnKillFocus(CWnd*)
{
    Invalidate();
}

BOOL CSliderCtrlRange::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    // In drum mode the whole control shows a resize cursor along its axis.
    if (!m_bDrum)
        return CSliderCtrl::OnSetCursor(window, hitTest, message);
    ::SetCursor(LoadCursor(nullptr, vertical() ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Painting.

BOOL CSliderCtrlRange::OnEraseBkgnd(CDC*)
{
    return TRUE;  // the whole client area is painted
}

void CSliderCtrlRange::draw_thumb(CDC& dc, const CRect& r, bool enabled) const
{
    // Zero-length thumbs, in controls shorter than 3 pixels, are skipped.
    if (r.IsRectEmpty())
        return;
    dc.FillSolidRect(&r, m_crFace);
    // An end that may change gets raised edges; one that may not gets a flat outline.
    if (enabled)
        dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    else
        dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
}

void CSliderCtrlRange::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The background is filled here because OnEraseBkgnd erases nothing.
    dc.FillRect(&client, &m_brushBck);
    const int t = thumb();
    // The groove along the middle, sunken.
    const int from = t, to = length() - t;
    // A shadow line one pixel before a light line makes the groove look sunken; it runs between
    // the two thumb margins.
    if (vertical()) {
        const int x = client.Width() / 2;
        CPen* old = dc.SelectObject(&m_penShadow);
        dc.MoveTo(x - 1, from);
        dc.LineTo(x - 1, to);
        dc.SelectObject(&m_penLight);
        dc.MoveTo(x, from);
        dc.LineTo(x, to);
        dc.SelectObject(old);
    } else {
        const int y = client.Height() / 2;
        CPen* old = dc.SelectObject(&m_penShadow);
        dc.MoveTo(from, y - 1);
        dc.LineTo(to, y - 1);
        dc.SelectObject(&m_penLight);
        dc.MoveTo(from, y);
        dc.LineTo(to, y);
        dc.SelectObject(old);
    }
    // The selection between the thumbs, inset from the sides.
    const int low = pixel_of(m_nSelMin), high = pixel_of(m_nSelMax);
    // min and max are needed because on an upward-growing slider the upper end has the smaller
    // pixel.
    CRect band = span_rect(std::min(low, high), std::max(low, high));
    if (vertical())
        band.DeflateRect(2, 0);
    else
        band.DeflateRect(0, 2);
    if (!band.IsRectEmpty())
        dc.FillRect(&band, &m_brushBand);
    int lowerFrom, lowerTo, upperFrom, upperTo;
    thumb_spans(lowerFrom, lowerTo, upperFrom, upperTo);
    draw_thumb(dc, span_rect(lowerFrom, lowerTo), m_bCanResizeMin || m_bDrum);
    draw_thumb(dc, span_rect(upperFrom, upperTo), m_bCanResizeMax || m_bDrum);
    // While the slider has focus, the focus rectangle surrounds the whole client area.
    if (GetFocus() == this) {
        CRect focus = client;
        ::DrawFocusRect(dc, &focus);
    }
}
