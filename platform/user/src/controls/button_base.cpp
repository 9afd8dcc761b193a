/*
 * Runs the Button window class: `procedure` builds one object per window, choosing its kind from
 * the type bits of the creation style, and `handle` sends each message to a focused handler. A
 * press is tracked either by the mouse, with capture held, or by Space; `m_pushed` records it and
 * drives the sunken look. Releasing over the button, or letting Space go, calls `activate`, which
 * runs the kind's own change and then sends BN_CLICKED. Focus loss, WM_CANCELMODE and a capture
 * taken by another window end a press with no click. Painting opens a `PaintScope` with the kind's
 * colour message and calls the virtual `draw`; kinds build it from `draw_push`, `draw_marked` and
 * `draw_label`.
 */
#include "button_base.h"

#include "check_box.h"
#include "group_box.h"
#include "helm/user/controls.h"
#include "push_button.h"
#include "radio_button.h"

namespace helm::user::controls {

namespace {
// The kind is fixed when the button is made; BM_SETSTYLE moves a push
// button between plain and default.
std::shared_ptr<ButtonBase> make_button(HWND window, DWORD style)
{
    // Only the type bits decide the kind. BS_PUSHBUTTON, BS_DEFPUSHBUTTON and every type not
    // listed below fall to the default and become a PushButton.
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
        return std::make_shared<CheckBox>(window);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return std::make_shared<RadioButton>(window);
    case BS_GROUPBOX:
        return std::make_shared<GroupBox>(window);
    default:
        return std::make_shared<PushButton>(window);
    }
}
}  // namespace

LRESULT CALLBACK ButtonBase::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The factory reads the kind from the CREATESTRUCT's style, so the object's kind matches the
    // style the window was created with.
    return run_control<ButtonBase>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return make_button(w, static_cast<DWORD>(cs.style));
    });
}

LRESULT ButtonBase::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return dlg_code();
    case WM_NCHITTEST:
        // A group box lets clicks through to the controls drawn inside it.
        return takes_input() ? DefWindowProc(m_window, message, wParam, lParam) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        return on_button_down();
    case WM_MOUSEMOVE:
        return on_mouse_move(lParam);
    case WM_LBUTTONUP:
        return on_button_up(lParam);
    case WM_LBUTTONDBLCLK:
        return on_double_click();
    case WM_KEYDOWN:
        return on_key_down(wParam);
    case WM_KEYUP:
        return on_key_up(wParam);
    case WM_SETFOCUS:
        return on_set_focus();
    case WM_KILLFOCUS:
        return on_kill_focus();
    case WM_CANCELMODE:
        // WM_CANCELMODE abandons a press: capture goes, tracking stops and the button pops up with
        // no BN_CLICKED.
        release_mouse(m_window);
        m_mouse_tracking = false;
        set_pushed(false);
        return 0;
    case WM_CAPTURECHANGED:
        // lParam is the window gaining the capture. If another window takes it, the press in
        // progress ends without a click.
        if (reinterpret_cast<HWND>(lParam) != m_window) {
            m_mouse_tracking = false;
            set_pushed(false);
        }
        return 0;
    case WM_ENABLE:
        // Repainted so the label switches between normal and grey text.
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case BM_GETCHECK:
        // A kind that is not checkable always reports BST_UNCHECKED, whatever `m_check` holds.
        return checkable() ? m_check : BST_UNCHECKED;
    case BM_SETCHECK:
        return on_set_check(wParam);
    case BM_GETSTATE:
        return on_get_state();
    case BM_SETSTATE:
        return on_set_state(wParam);
    case BM_SETSTYLE:
        return on_set_style(wParam);
    case BM_CLICK:
        return on_click();
    case BM_SETIMAGE:
        return on_set_image(wParam, lParam);
    case BM_GETIMAGE:
        return on_get_image(wParam);
    case WM_SETTEXT: {
        // The default procedure stores the text first; the repaint then draws the label from it.
        LRESULT r = DefWindowProc(m_window, message, wParam, lParam);
        InvalidateRect(m_window, nullptr, TRUE);
        return r;
    }
    case WM_PAINT:
        return on_paint();
    default:
        return unhandled_message(m_window, message, wParam, lParam);
    }
}

void ButtonBase::set_check(UINT state)
{
    // Setting the same state again changes nothing: no style change and no repaint.
    if (state == m_check)
        return;
    m_check = state;
    // A checked radio button is where Tab lands in its group.
    const DWORD t = type();
    if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) {
        DWORD s = style();
        SetWindowLong(m_window, GWL_STYLE, static_cast<LONG>(state ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP)));
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

void ButtonBase::set_pushed(bool pushed)
{
    // Unchanged state skips the repaint, so the many calls from mouse moves draw only when the
    // look actually changes.
    if (pushed == m_pushed)
        return;
    m_pushed = pushed;
    InvalidateRect(m_window, nullptr, TRUE);
}

// The kind's own change, then the parent hears of the click.
void ButtonBase::activate()
{
    on_activated();
    notify_parent(m_window, BN_CLICKED);
}

LRESULT ButtonBase::on_button_down()
{
    // A disabled button, or a kind that takes no input such as a group box, ignores the press
    // entirely and does not take the focus.
    if (!takes_input() || !IsWindowEnabled(m_window))
        return 0;
    // Focus comes first so the focus rectangle is drawn along with the pushed look; capture then
    // routes the release here even if it happens outside the button.
    SetFocus(m_window);
    m_mouse_tracking = true;
    capture_mouse(m_window);
    set_pushed(true);
    return 0;
}

LRESULT ButtonBase::on_mouse_move(LPARAM lParam)
{
    // While the mouse is held, the button looks pushed only while the pointer is over its client
    // area. Dragging out pops it up, and dragging back in pushes it again.
    if (m_mouse_tracking)
        set_pushed(in_client(m_window, point_of(lParam)));
    return 0;
}

LRESULT ButtonBase::on_button_up(LPARAM lParam)
{
    if (!m_mouse_tracking)
        return 0;
    m_mouse_tracking = false;
    release_mouse(m_window);
    set_pushed(false);
    // The pushed look is cleared before BN_CLICKED goes out, so the parent sees the button already
    // up. A release outside the client area cancels the click unless BM_CLICK is driving it.
    if ((m_clicking || in_client(m_window, point_of(lParam))) && IsWindowEnabled(m_window))
        activate();
    return 0;
}

// Windows gives buttons double clicks: a radio button or one with
// BS_NOTIFY reports them, any other takes it as a second press.
LRESULT ButtonBase::on_double_click()
{
    const DWORD t = type();
    if ((style() & BS_NOTIFY) || t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) {
        if (takes_input() && IsWindowEnabled(m_window))
            notify_parent(m_window, BN_DOUBLECLICKED);
        return 0;
    }
    // For other buttons the double click starts a press, so the WM_LBUTTONUP that follows
    // completes a second click.
    return on_button_down();
}

LRESULT ButtonBase::on_key_down(WPARAM key)
{
    note_modifier_key(WM_KEYDOWN, key);
    // Space is ignored while a mouse press is under way, so the two ways of pressing never
    // overlap.
    if (key == VK_SPACE && takes_input() && !m_mouse_tracking) {
        m_space_down = true;
        set_pushed(true);
    }
    return 0;
}

LRESULT ButtonBase::on_key_up(WPARAM key)
{
    note_modifier_key(WM_KEYUP, key);
    // Only a Space press that started here counts. `on_kill_focus` clears `m_space_down`, so
    // releasing Space after the focus has moved does nothing.
    if (key == VK_SPACE && m_space_down) {
        m_space_down = false;
        set_pushed(false);
        if (IsWindowEnabled(m_window))
            activate();
    }
    return 0;
}

LRESULT ButtonBase::on_set_focus()
{
    m_focused = true;
    InvalidateRect(m_window, nullptr, TRUE);
    // BN_SETFOCUS and BN_KILLFOCUS go to the parent only for buttons with BS_NOTIFY.
    if (style() & BS_NOTIFY)
        notify_parent(m_window, BN_SETFOCUS);
    return 0;
}

// Losing the focus cancels a press in progress without a click.
LRESULT ButtonBase::on_kill_focus()
{
    m_focused = false;
    m_space_down = false;
    if (m_mouse_tracking)
        release_mouse(m_window);
    m_mouse_tracking = false;
    set_pushed(false);
    if (style() & BS_NOTIFY)
        notify_parent(m_window, BN_KILLFOCUS);
    return 0;
}

LRESULT ButtonBase::on_set_check(WPARAM state)
{
    if (!checkable())
        return 0;
    const DWORD t = type();
    // Bits other than checked and indeterminate are dropped. On a button that is not three-state,
    // BST_INDETERMINATE becomes BST_CHECKED; for example, wParam 2 on a check box checks it.
    UINT s = static_cast<UINT>(state) & (BST_CHECKED | BST_INDETERMINATE);
    if (t != BS_3STATE && t != BS_AUTO3STATE && s)
        s = BST_CHECKED;
    set_check(s);
    return 0;
}

LRESULT ButtonBase::on_get_state() const
{
    // The parts combine as bits: a checked, pushed, focused check box answers BST_CHECKED |
    // BST_PUSHED | BST_FOCUS, which is 1 | 4 | 8 = 13.
    return (checkable() ? m_check : 0) | (m_pushed ? BST_PUSHED : 0) | (m_focused ? BST_FOCUS : 0);
}

LRESULT ButtonBase::on_set_state(WPARAM pushed)
{
    set_pushed(pushed != 0);
    return 0;
}

LRESULT ButtonBase::on_set_style(WPARAM style)
{
    DWORD s = this->style();
    DWORD type = static_cast<DWORD>(style) & BS_TYPEMASK;
    // Only plain and default push buttons trade places; other kinds keep theirs.
    const DWORD current = s & BS_TYPEMASK;
    // For example, BS_DEFPUSHBUTTON sent to a plain push button sets the default type and repaints
    // it with the black frame. BS_CHECKBOX sent to a push button changes nothing.
    const bool push_pair = (current == BS_PUSHBUTTON || current == BS_DEFPUSHBUTTON) &&
                           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
    if (push_pair && type != current) {
        SetWindowLong(m_window, GWL_STYLE, static_cast<LONG>((s & ~BS_TYPEMASK) | type));
        InvalidateRect(m_window, nullptr, TRUE);
    }
    return 0;
}

// As an operator's click: down and up inside the button.
LRESULT ButtonBase::on_click()
{
    if (!takes_input() || !IsWindowEnabled(m_window))
        return 0;
    // The two sends run synchronously, so `m_clicking` is set for exactly the down and up they
    // cause.
    m_clicking = true;
    SendMessage(m_window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessage(m_window, WM_LBUTTONUP, 0, 0);
    m_clicking = false;
    return 0;
}

LRESULT ButtonBase::on_set_image(WPARAM type, LPARAM image)
{
    // Icons and bitmaps each have their own slot. Any other image type changes nothing and answers
    // 0.
    HANDLE* slot = type == IMAGE_ICON ? &m_icon : type == IMAGE_BITMAP ? &m_bitmap : nullptr;
    if (!slot)
        return 0;
    HANDLE old = *slot;
    *slot = reinterpret_cast<HANDLE>(image);
    InvalidateRect(m_window, nullptr, TRUE);
    // Answers the previous handle. This code neither copies nor destroys either image.
    return reinterpret_cast<LRESULT>(old);
}

LRESULT ButtonBase::on_get_image(WPARAM type) const
{
    if (type == IMAGE_ICON)
        return reinterpret_cast<LRESULT>(m_icon);
    if (type == IMAGE_BITMAP)
        return reinterpret_cast<LRESULT>(m_bitmap);
    return 0;
}

LRESULT ButtonBase::on_paint()
{
    PaintScope paint(m_window, ctlcolor_message());
    // `draw` is skipped when the paint scope got no device context.
    if (paint.dc())
        draw(paint);
    return 0;
}

void ButtonBase::draw(const PaintScope& paint)
{
    // The base drawing only fills the client area with the brush from the colour message; each
    // kind overrides it.
    FillRect(paint.dc(), &paint.client(), paint.brush());
}

std::string ButtonBase::text() const
{
    char buffer[1024];
    // The text is read into a fixed 1024-byte buffer, so a longer label comes back cut to 1023
    // characters.
    int n = GetWindowText(m_window, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
}

RECT ButtonBase::draw_label(HDC dc, RECT rect, UINT format) const
{
    const DWORD s = style();
    const std::string label = text();
    if (s & BS_MULTILINE)
        format = (format & ~(DT_SINGLELINE | DT_VCENTER)) | DT_WORDBREAK;
    // BS_CENTER is BS_LEFT | BS_RIGHT, so this picks one of the three alignments. With neither bit
    // set, the default case keeps the caller's alignment.
    switch (s & BS_CENTER) {
    case BS_LEFT: format = (format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT; break;
    case BS_RIGHT: format = (format & ~(DT_CENTER | DT_LEFT)) | DT_RIGHT; break;
    case BS_CENTER: format = (format & ~(DT_LEFT | DT_RIGHT)) | DT_CENTER; break;
    default: break;
    }
    // Where the text will land: measured, then placed as DrawText places it.
    RECT extent = rect;
    // Measured without vertical flags, because the vertical position is computed by hand below
    // from the style's BS_TOP and BS_BOTTOM bits.
    DrawText(dc, label.c_str(), -1, &extent, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    const int w = extent.right - extent.left, h = extent.bottom - extent.top;
    RECT placed{rect.left, rect.top, rect.left + w, rect.top + h};
    // Example: a rect 100 wide and text 40 wide centre at an offset of (100 - 40) / 2 = 30, so
    // `placed` spans 30 to 70.
    if (format & DT_CENTER)
        OffsetRect(&placed, (rect.right - rect.left - w) / 2, 0);
    else if (format & DT_RIGHT)
        OffsetRect(&placed, rect.right - rect.left - w, 0);
    const DWORD vertical = s & BS_VCENTER;
    // With neither BS_TOP nor BS_BOTTOM set, the text is centred vertically. Example: a rect 20
    // high and text 14 high give a top offset of 3.
    if (vertical == BS_TOP) {
    } else if (vertical == BS_BOTTOM) {
        OffsetRect(&placed, 0, rect.bottom - rect.top - h);
    } else {
        OffsetRect(&placed, 0, (rect.bottom - rect.top - h) / 2);
    }
    // Horizontally, the target covers `rect`, or more if the text is wider, so DrawText's own
    // alignment puts the text where `placed` says. Its top is `placed.top`, so the vertical offset
    // applies.
    RECT target = placed;
    target.right = std::max(target.right, rect.right);
    target.left = std::min(target.left, rect.left);
    if (format & DT_CENTER)
        target = RECT{rect.left, placed.top, rect.right, placed.bottom};
    const UINT draw_format = (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_NOCLIP;
    SetBkMode(dc, TRANSPARENT);
    if (IsWindowEnabled(m_window))
        DrawText(dc, label.c_str(), -1, &target, draw_format);
    else
        draw_disabled_text(dc, label.c_str(), -1, target, draw_format);
    // Answers the measured text box, not the drawing rect. `draw_marked` frames this box for
    // focus.
    return placed;
}

void ButtonBase::draw_push(const PaintScope& paint, bool down, bool default_frame)
{
    HDC dc = paint.dc();
    RECT r = paint.client();
    // The default frame takes the outer pixel, and the raised or sunken face is drawn inside it.
    if (default_frame) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (down) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        InflateRect(&r, -1, -1);
    } else {
        // BF_ADJUST shrinks `r` by the edge it draws; `r` is not used after this.
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_MIDDLE | BF_ADJUST);
    }
    RECT inside = paint.client();
    // The label area is inset 4 pixels from the client, whatever frame was drawn. It shifts one
    // pixel down and right while pushed, so the content appears to sink.
    InflateRect(&inside, -4, -4);
    RECT label = inside;
    if (down)
        OffsetRect(&label, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const UINT image_type = (style() & BS_ICON) ? IMAGE_ICON : IMAGE_BITMAP;
    // BS_ICON uses the icon slot and BS_BITMAP the bitmap slot. If the chosen slot is empty, the
    // text is drawn instead.
    HANDLE image = (style() & BS_ICON) ? m_icon : (style() & BS_BITMAP) ? m_bitmap : nullptr;
    if (image) {
        const SIZE size = image_size(image_type, image);
        // Centred in the label area. Example: an area 0 to 80 wide and an icon 32 wide put the
        // icon's left edge at (0 + 80 - 32) / 2 = 24.
        draw_image(dc, image_type, image, (label.left + label.right - size.cx) / 2,
                   (label.top + label.bottom - size.cy) / 2);
    } else {
        draw_label(dc, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (m_focused)
        DrawFocusRect(dc, &inside);
}

void ButtonBase::draw_marked(const PaintScope& paint, UINT kind)
{
    const DWORD s = style();
    if (s & BS_PUSHLIKE) {
        // BS_PUSHLIKE buttons look sunken while either pressed or checked, and never get the
        // default frame.
        draw_push(paint, m_pushed || m_check != BST_UNCHECKED, false);
        return;
    }
    HDC dc = paint.dc();
    const RECT& client = paint.client();
    FillRect(dc, &client, paint.brush());
    constexpr int box = 13, gap = 4;
    const bool right = (s & BS_LEFTTEXT) != 0;
    // The 13-pixel mark sits on the left; BS_LEFTTEXT moves it to the right edge, with the text
    // before it.
    RECT mark{right ? client.right - box : client.left, client.top, 0, 0};
    mark.right = mark.left + box;
    const DWORD vertical = s & BS_VCENTER;
    // Example: a client 20 high with neither vertical bit set gives a top of 0 + (20 - 13) / 2 =
    // 3.
    mark.top = vertical == BS_TOP ? client.top
             : vertical == BS_BOTTOM ? client.bottom - box
                                     : client.top + (client.bottom - client.top - box) / 2;
    mark.bottom = mark.top + box;
    UINT state = kind;
    if (m_check == BST_CHECKED)
        state |= DFCS_CHECKED;
    // The indeterminate state draws as checked plus DFCS_BUTTON3STATE.
    if (m_check == BST_INDETERMINATE)
        state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (m_pushed)
        state |= DFCS_PUSHED;
    if (!IsWindowEnabled(m_window))
        state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    RECT label = client;
    // The text area keeps a 4-pixel gap from the mark: 13 + 4 = 17 pixels come off the mark's
    // side.
    if (right)
        label.right -= box + gap;
    else
        label.left += box + gap;
    RECT placed = draw_label(dc, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // With no text there is no focus rectangle. Otherwise the rectangle goes one pixel outside the
    // text, clipped to the client.
    if (m_focused && !text().empty()) {
        InflateRect(&placed, 1, 1);
        IntersectRect(&placed, &placed, &client);
        DrawFocusRect(dc, &placed);
    }
}

}  // namespace helm::user::controls
