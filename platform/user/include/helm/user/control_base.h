// What every control class built on the window layer shares (the standard
// controls here, the common controls in their own library): the
// registration of the classes, the control object kept in its window's
// extra bytes, the one window procedure shape (one switch per control, one
// handler per message), notifications to the parent, colours, fonts and
// the mouse.
#pragma once

#include <initializer_list>
#include <memory>
#include <typeinfo>

#include "helm/kernel/threads.h"
#include "helm/user/winuser.h"

namespace helm::user {

// One of the layer's control classes, registered global with the extra
// bytes of a control and marked as a control (its own messages never come
// from another process), with the cursor it shows (the arrow unless named).
struct ControlClass {
    const char* name;
    WNDPROC proc;
    UINT style;
    LPCSTR cursor = IDC_ARROW;
};
void register_control_classes(std::initializer_list<ControlClass> classes);

// A library of controls above the window layer hands in the registration of
// its classes as it loads. The layer runs it with the standard classes, the
// first time it creates a window or looks a class up (at once when that was
// done before), so classes are made in the station the process runs in.
void add_control_library(void (*register_classes)());

}  // namespace helm::user

namespace helm::user::controls {

// A control's object lives in its window's extra bytes, which every class
// of register_control_classes has (control_extra_bytes of them): a holder
// of the object first, the font of WM_SETFONT after it. The object lives
// from WM_NCCREATE to WM_NCDESTROY; a handler keeps it alive while it runs,
// since handlers send messages that may destroy the window.
constexpr int control_extra_bytes = 2 * static_cast<int>(sizeof(LONG_PTR));

// What the extra bytes point at: the object and the type it was made as.
struct ControlHolder {
    const std::type_info& type;
    std::shared_ptr<void> object;
};
ControlHolder* holder_of(HWND window);
// False when the window has no room for it (a class of its own that
// calls a control's procedure without the control's extra bytes).
bool set_holder(HWND window, ControlHolder* holder);
HFONT control_font(HWND window);
void set_control_font(HWND window, HFONT font);

// The object of type T behind a control's window, for a control that works
// with another (the combo box with its list, the up-down with its buddy).
// Nothing for a window of another thread, where its object is not to be
// touched, or of a control of another type.
template <class T>
std::shared_ptr<T> control_of(HWND window)
{
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return nullptr;
    ControlHolder* holder = holder_of(window);
    if (!holder || holder->type != typeid(T))
        return nullptr;
    return std::static_pointer_cast<T>(holder->object);
}

// The window procedure of a control class: creates the object on
// WM_NCCREATE with `make(window, createstruct)`, keeps the font of
// WM_SETFONT for WM_GETFONT, hands every message to the object's `handle`
// (WM_SETFONT too, for controls that pass it on), and forgets the object
// after WM_NCDESTROY.
template <class T, class Make>
LRESULT run_control(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Make make)
{
    if (message == WM_NCCREATE && lParam) {
        std::shared_ptr<T> made = make(window, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        if (!made)
            return FALSE;
        auto* holder = new ControlHolder{typeid(T), std::move(made)};
        if (!set_holder(window, holder)) {
            delete holder;
            return DefWindowProc(window, message, wParam, lParam);
        }
    }
    ControlHolder* holder = holder_of(window);
    if (!holder)
        return DefWindowProc(window, message, wParam, lParam);
    const std::shared_ptr<T> control = std::static_pointer_cast<T>(holder->object);
    if (message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(control_font(window));
    if (message == WM_SETFONT) {
        set_control_font(window, reinterpret_cast<HFONT>(wParam));
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
    }
    LRESULT result = control->handle(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        set_holder(window, nullptr);
        delete holder;
    }
    return result;
}

// What a control does with a message it has no handler for: DefWindowProc,
// and one trace line for a message in the controls' own range (WM_USER up
// to WM_APP), which is another control's message or one this layer lacks.
LRESULT unhandled_message(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

DWORD style_of(HWND window);
// WM_COMMAND with the control's id and `code` to its parent.
void notify_parent(HWND control, int code);
// The parent's answer to WM_CTLCOLOR*: the brush the control paints its
// background with.
HBRUSH ask_colours(HWND control, UINT ctlcolor_message, HDC dc);
// The paint entry of a control with no drawing yet: asks the parent for its
// colours (as Windows does before painting) and validates.
HBRUSH paint_background(HWND control, UINT ctlcolor_message);

// One WM_PAINT of a control: BeginPaint, the parent's colours for
// `ctlcolor_message` (Windows' defaults when the parent gives no brush)
// and the control's font selected; EndPaint when it goes.
class PaintScope {
public:
    PaintScope(HWND window, UINT ctlcolor_message);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return m_paint.hdc; }
    HBRUSH brush() const { return m_brush; }
    const RECT& client() const { return m_client; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HBRUSH m_brush = nullptr;
    HGDIOBJ m_old_font = nullptr;
    RECT m_client{};
};

// The font a control draws with: its WM_SETFONT font, else the system's.
HFONT font_of(HWND control);
// The height of a text line in a font (tmHeight).
int line_height(HFONT font);
// The size of an icon (IMAGE_ICON) or bitmap (IMAGE_BITMAP); 0 x 0 for none.
SIZE image_size(UINT type, HANDLE image);
// Draws an icon or bitmap with its own size, its top left at (x, y).
void draw_image(HDC dc, UINT type, HANDLE image, int x, int y);

// The point of a mouse message, in client coordinates.
POINT point_of(LPARAM lParam);
bool in_client(HWND window, POINT point);

// Shift and Ctrl as the controls have seen them go down and up.
bool shift_down();
bool control_down();
void note_modifier_key(UINT message, WPARAM key);

// The mouse while a control tracks a press, as on Windows, so the release
// comes back to it wherever it happens.
void capture_mouse(HWND window);
void release_mouse(HWND window);

// The height of one text line in the dialog font: list items, edit lines.
// The drawing layer will measure it; until then the classic figure.
constexpr int default_item_height = 13;

// The standard classes; the drop-down list's class is this.
constexpr const char* combo_list_class = "ComboLBox";

}  // namespace helm::user::controls
