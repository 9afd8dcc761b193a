/*
 * Shared helpers for the controls: a holder pointer and a font kept in each window's extra bytes,
 * WM_COMMAND notices and WM_CTLCOLOR* requests sent to the parent, paint setup, font and image
 * measuring, mouse capture and a record of Shift and Ctrl. The holder lives at offset 0 and the
 * font one LONG_PTR after it, and set_holder checks that both fit before keeping a holder.
 * PaintScope pairs BeginPaint with EndPaint, selecting the control's font and taking a brush from
 * the parent or the defaults. The modifier flags are per thread: note_modifier_key sets them from
 * key messages a control receives, and shift_down and control_down read them alongside
 * GetKeyState.
 */
#include "helm/user/control_base.h"

#include "windows/paint_internal.h"

#include <algorithm>
#include <cstring>

#include "helm/kernel/error.h"
#include "helm/kernel/trace.h"
#include "helm/user/input.h"

namespace helm::user::controls {

namespace {
// Only note_modifier_key writes these; each thread that runs controls has its own pair.
thread_local bool t_shift = false;
thread_local bool t_control = false;
}  // namespace

namespace {
constexpr int holder_offset = 0;
// The font's slot follows the holder's, so a window needs two LONG_PTRs of extra bytes to hold
// both.
constexpr int font_offset = static_cast<int>(sizeof(LONG_PTR));
}  // namespace

ControlHolder* holder_of(HWND window)
{
    return reinterpret_cast<ControlHolder*>(GetWindowLongPtr(window, holder_offset));
}

bool set_holder(HWND window, ControlHolder* holder)
{
    // The font's place is the last of the control's bytes: where it takes a
    // value, the holder's does too. The caller's last error is kept.
    const DWORD saved = GetLastError();
    // SetWindowLongPtr returns the old value, which may be 0, so failure shows only in the last
    // error, cleared first.
    SetLastError(ERROR_SUCCESS);
    // Writing 0 to the font slot probes the room and also resets the font; clearing the holder
    // with null skips the probe and writes offset 0 directly.
    if (holder)
        SetWindowLongPtr(window, font_offset, 0);
    const bool room = GetLastError() == ERROR_SUCCESS;
    if (room)
        SetWindowLongPtr(window, holder_offset, reinterpret_cast<LONG_PTR>(holder));
    SetLastError(saved);
    return room;
}

HFONT control_font(HWND window) { return reinterpret_cast<HFONT>(GetWindowLongPtr(window, font_offset)); }

void set_control_font(HWND window, HFONT font)
{
    SetWindowLongPtr(window, font_offset, reinterpret_cast<LONG_PTR>(font));
}

LRESULT unhandled_message(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the private control range is traced, e.g. 0x0405 shows as WM_USER+5 (0x0405); every
    // message still goes on to DefWindowProc.
    if (message >= WM_USER && message < WM_APP) {
        char name[64] = "";
        GetClassName(control, name, sizeof name);
        helm::kernel::trace("%s: no handler for message WM_USER+%u (0x%04X)\n", name, message - WM_USER, message);
    }
    return DefWindowProc(control, message, wParam, lParam);
}

DWORD style_of(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

void notify_parent(HWND control, int code)
{
    HWND parent = GetParent(control);
    if (!parent)
        return;
    // The control's ID goes in the low word of wParam and the notification code in the high word.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(control));
}

HBRUSH ask_colours(HWND control, UINT ctlcolor_message, HDC dc)
{
    HWND parent = GetParent(control);
    if (!parent)
        return nullptr;
    // The parent's answer to WM_CTLCOLOR* is the brush; null with no parent or when the parent
    // returns 0.
    return reinterpret_cast<HBRUSH>(
        SendMessage(parent, ctlcolor_message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
}

HBRUSH paint_background(HWND control, UINT ctlcolor_message)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint validate the update region; only the parent's colour handler can
    // draw in between, and its brush is handed back.
    HDC dc = BeginPaint(control, &ps);
    HBRUSH brush = ask_colours(control, ctlcolor_message, dc);
    EndPaint(control, &ps);
    return brush;
}

PaintScope::PaintScope(HWND window, UINT ctlcolor_message) : m_window(window)
{
    BeginPaint(window, &m_paint);
    GetClientRect(window, &m_client);
    // Without a DC no font is selected and no colours are asked for; the destructor still calls
    // EndPaint.
    if (!m_paint.hdc)
        return;
    m_old_font = SelectObject(m_paint.hdc, font_of(window));
    m_brush = ask_colours(window, ctlcolor_message, m_paint.hdc);
    if (!m_brush)
        m_brush = default_control_colours(ctlcolor_message, m_paint.hdc);
}

PaintScope::~PaintScope()
{
    // The old font is put back only when one was selected.
    if (m_paint.hdc && m_old_font)
        SelectObject(m_paint.hdc, m_old_font);
    EndPaint(m_window, &m_paint);
}

HFONT font_of(HWND control)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    // A control that answers WM_GETFONT with null is measured and drawn with the stock system
    // font.
    return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

int line_height(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    // A height of zero or less, as when GetTextMetrics fails, falls back to default_item_height.
    return tm.tmHeight > 0 ? tm.tmHeight : default_item_height;
}

SIZE image_size(UINT type, HANDLE image)
{
    BITMAP bm{};
    if (!image)
        return {0, 0};
    if (type == IMAGE_BITMAP) {
        GetObject(image, sizeof bm, &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    ICONINFO info{};
    if (!GetIconInfo(static_cast<HICON>(image), &info))
        return {0, 0};
    GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    // GetIconInfo hands back bitmaps the caller owns, so both are deleted once measured; e.g. a
    // monochrome 32x64 mask gives 32x32.
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    // A mask without colour holds the AND and XOR halves one above the other.
    return {bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
}

void draw_image(HDC dc, UINT type, HANDLE image, int x, int y)
{
    if (!image)
        return;
    if (type != IMAGE_BITMAP) {
        // Icons and cursors are drawn at their own size with DrawIconEx.
        DrawIconEx(dc, x, y, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    const SIZE size = image_size(IMAGE_BITMAP, image);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    BitBlt(dc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

POINT point_of(LPARAM lParam)
{
    // Casting each word to short keeps negative coordinates, e.g. a low word of 0xFFFB becomes x =
    // -5.
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

bool in_client(HWND window, POINT point)
{
    RECT client;
    // False when GetClientRect fails as well as when the point is outside.
    return GetClientRect(window, &client) && PtInRect(&client, point);
}

// Keys that came through the message loop show in GetKeyState; those sent
// straight to a control only in what the controls noted.
bool shift_down() { return t_shift || GetKeyState(VK_SHIFT) < 0; }
bool control_down() { return t_control || GetKeyState(VK_CONTROL) < 0; }

void capture_mouse(HWND window)
{
    // Checking first avoids taking the capture again, and release_mouse never releases a capture
    // held by another window.
    if (GetCapture() != window)
        SetCapture(window);
}

void release_mouse(HWND window)
{
    if (GetCapture() == window)
        ReleaseCapture();
}

void note_modifier_key(UINT message, WPARAM key)
{
    // System key messages count too; any other message, and any key but Shift and Ctrl, leaves the
    // flags as they are.
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
    if (!down && !up)
        return;
    if (key == VK_SHIFT)
        t_shift = down;
    else if (key == VK_CONTROL)
        t_control = down;
}

}  // namespace helm::user::controls
