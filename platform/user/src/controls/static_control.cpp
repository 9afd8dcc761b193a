/*
 * Implements the static control, which draws text, filled or framed rectangles, etched lines or an
 * icon or bitmap, picked by the SS_ type in its style. The constructor loads a picture named by
 * the creation text. WM_CREATE and STM_SETIMAGE size the window to its picture through fit_image,
 * and on_paint draws by type. Clicks reach the parent only with SS_NOTIFY; without it, hit tests
 * pass through.
 */
#include "static_control.h"

#include "helm/user/controls.h"

namespace helm::user::controls {

namespace {
// ~0u matches no image type, so set and get refuse images for statics that show none.
UINT image_type_of(DWORD type)
{
    switch (type) {
    case SS_ICON: return IMAGE_ICON;
    case SS_BITMAP: return IMAGE_BITMAP;
    case SS_ENHMETAFILE: return IMAGE_ENHMETAFILE;
    default: return ~0u;
    }
}


// The picture's name in a static's text: a name, or a number as a dialog
// template gives it (0xFF and the number's two bytes, the low one first,
// which may be zero).
LPCSTR picture_name(LPCSTR text)
{
    // Example: the bytes FF 07 01 give resource number 7 | 1 << 8 = 263. Other text is returned as
    // it is.
    if (IS_INTRESOURCE(text) || static_cast<unsigned char>(text[0]) != 0xFF)
        return text;
    const auto byte = [text](int i) { return static_cast<unsigned>(static_cast<unsigned char>(text[i])); };
    return MAKEINTRESOURCE(byte(1) | byte(2) << 8);
}
}  // namespace

// An icon or bitmap static names its picture in its text: loaded from the
// module that creates it.
StaticControl::StaticControl(HWND window, const CREATESTRUCT& cs) : m_window(window)
{
    const DWORD kind = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
    // A picture is loaded only for icon or bitmap styles whose name is an integer resource or a
    // non-empty string; enhanced metafiles are never loaded here.
    if ((kind == SS_ICON || kind == SS_BITMAP) && cs.lpszName && (IS_INTRESOURCE(cs.lpszName) || cs.lpszName[0])) {
        LPCSTR name = picture_name(cs.lpszName);
        m_image = kind == SS_ICON ? static_cast<HANDLE>(LoadIcon(cs.hInstance, name))
                                  : static_cast<HANDLE>(LoadBitmap(cs.hInstance, name));
    }
}

LRESULT CALLBACK StaticControl::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return run_control<StaticControl>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<StaticControl>(w, cs);
    });
}

LRESULT StaticControl::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Only a static that reports clicks takes them; others are see-through.
        return (style_of(m_window) & SS_NOTIFY) ? DefWindowProc(m_window, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        return on_click(STN_CLICKED);
    case WM_LBUTTONDBLCLK:
        return on_click(STN_DBLCLK);
    case WM_ENABLE:
        // Enable changes reach the parent only with SS_NOTIFY. The repaint always happens, since
        // disabled text is drawn differently.
        if (style_of(m_window) & SS_NOTIFY)
            notify_parent(m_window, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case STM_SETICON:
        return on_set_image(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
        return on_get_image(IMAGE_ICON);
    case STM_SETIMAGE:
        return on_set_image(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
        return on_get_image(static_cast<UINT>(wParam));
    case WM_SETTEXT: {
        // DefWindowProc stores the text; the repaint then shows it.
        LRESULT r = DefWindowProc(m_window, message, wParam, lParam);
        InvalidateRect(m_window, nullptr, TRUE);
        return r;
    }
    case WM_CREATE:
        // The picture loaded in the constructor is fitted once the window exists.
        fit_image();
        return 0;
    case WM_PAINT:
        return on_paint();
    default:
        return unhandled_message(m_window, message, wParam, lParam);
    }
}

LRESULT StaticControl::on_click(int code)
{
    // A disabled static reports no clicks.
    if ((style_of(m_window) & SS_NOTIFY) && IsWindowEnabled(m_window))
        notify_parent(m_window, code);
    return 0;
}

// An image of the kind the style shows replaces the old one, which is
// returned; any other kind is refused.
LRESULT StaticControl::on_set_image(UINT type, HANDLE image)
{
    // On refusal the old image stays and 0 is answered.
    if (type != image_type_of(this->type()))
        return 0;
    HANDLE old = m_image;
    m_image = image;
    fit_image();
    InvalidateRect(m_window, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

LRESULT StaticControl::on_get_image(UINT type) const
{
    return type == image_type_of(this->type()) ? reinterpret_cast<LRESULT>(m_image) : 0;
}

// Windows sizes an image static to its picture unless told to centre it.
void StaticControl::fit_image()
{
    const DWORD kind = type();
    // Only icon and bitmap statics with an image are sized, and neither SS_CENTERIMAGE nor
    // SS_REALSIZECONTROL may be set.
    if ((kind != SS_ICON && kind != SS_BITMAP) || !m_image || (style_of(m_window) & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
        return;
    const SIZE size = image_size(image_type_of(kind), m_image);
    // A picture with no size leaves the window as it is.
    if (size.cx > 0 && size.cy > 0)
        SetWindowPos(m_window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT StaticControl::on_paint()
{
    PaintScope paint(m_window, WM_CTLCOLORSTATIC);
    m_brush = paint.brush();
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    const DWORD s = style_of(m_window);
    RECT r = paint.client();
    auto fill_with = [&](int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); };
    auto frame_with = [&](int colour) { FrameRect(dc, &r, GetSysColorBrush(colour)); };
    switch (type()) {
    case SS_BLACKRECT: fill_with(COLOR_WINDOWFRAME); return 0;
    case SS_GRAYRECT: fill_with(COLOR_BTNSHADOW); return 0;
    case SS_WHITERECT: fill_with(COLOR_WINDOW); return 0;
    case SS_BLACKFRAME: frame_with(COLOR_WINDOWFRAME); return 0;
    case SS_GRAYFRAME: frame_with(COLOR_BTNSHADOW); return 0;
    case SS_WHITEFRAME: frame_with(COLOR_WINDOW); return 0;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return 0;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return 0;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return 0;
    case SS_OWNERDRAW:
    case SS_USERITEM:
    // Owner-draw, user-item and metafile statics draw nothing here.
    case SS_ENHMETAFILE: return 0;
    default: break;
    }
    FillRect(dc, &r, m_brush);
    // BF_ADJUST shrinks r inside the sunken border, so the picture and text stay within it.
    if (s & SS_SUNKEN)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (type() == SS_ICON || type() == SS_BITMAP) {
        const UINT kind = image_type_of(type());
        const SIZE size = image_size(kind, m_image);
        const bool centre = (s & SS_CENTERIMAGE) != 0;
        // Centring: r from 0 to 100 with a 32-wide image gives x 34.
        draw_image(dc, kind, m_image, centre ? (r.left + r.right - size.cx) / 2 : r.left,
                   centre ? (r.top + r.bottom - size.cy) / 2 : r.top);
        return 0;
    }
    char buffer[4096];
    // Text beyond 4095 characters is not drawn.
    const int n = GetWindowText(m_window, buffer, sizeof buffer);
    UINT format = DT_EXPANDTABS;
    switch (type()) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format |= DT_SINGLELINE; break;
    default: format |= DT_WORDBREAK; break;
    }
    if (s & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // With SS_CENTERIMAGE, text is one line, vertically centred, with no wrapping.
    if (s & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (s & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
    }
    if (s & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    // Transparent, so the fill above shows behind the text.
    SetBkMode(dc, TRANSPARENT);
    if (IsWindowEnabled(m_window))
        DrawText(dc, buffer, n, &r, format);
    else
        draw_disabled_text(dc, buffer, n, r, format);
    return 0;
}

}  // namespace helm::user::controls
