/*
 * Joins the window layer to an X display. The layer's calls (describe, window_painted,
 * window_activated, capture_changed, cursor_changed, clipboard and tray calls) gather what they
 * need on the calling thread and post the X work to the display thread. The display thread passes
 * each event in on_event to the selections, the tray, RandR, the keymap and root properties in
 * that order, then to the NativeWindow found by its X id. What the X side changes goes back
 * through to_layer as sent work on the window's own thread, inside NativeWindow::Applying, so the
 * layer's reaction is not sent back. m_windows and m_monitors are shared under m_mutex; the grab,
 * pointer, cursor and focus fields are used from display-thread work.
 */
#include "x11_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <algorithm>

#include "cursors.h"
#include "helm/gdi/surface.h"
#include "helm/gdi/text.h"
#include "helm/kernel/messages.h"
#include "helm/kernel/threads.h"
#include "helm/user/dialogs.h"
#include "helm/user/input.h"
#include "helm/user/menus.h"
#include "helm/user/snapshot.h"
#include "monitors.h"

namespace helm::display {
namespace {

// Bounds on waits by a layer thread for the display thread: 1 s for the desktop clipboard and 5 s
// for the tray.
constexpr DWORD clipboard_timeout_ms = 1000;
constexpr DWORD tray_answer_timeout_ms = 5000;
// Size at which the cursor cache is emptied, all but the cursor in use.
constexpr size_t max_cursors = 64;
// Icons larger than this on either side are not sent as _NET_WM_ICON.
constexpr int max_icon_side = 256;
// Size of the buffer for class names and titles; longer titles are cut to fit it.
constexpr int max_title = 4096;

// _NET_WM_ICON of a window: its WM_SETICON icon, else its class's; width,
// height, then straight (not premultiplied) ARGB pixels.
std::vector<unsigned long> icon_property(HWND window)
{
    // The big icon is tried first, then the small one, then the class's icons in the same order.
    auto icon = reinterpret_cast<HICON>(SendMessage(window, WM_GETICON, ICON_BIG, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(SendMessage(window, WM_GETICON, ICON_SMALL, 0));
    if (!icon) {
        char name[256];
        WNDCLASSEX wc{};
        wc.cbSize = sizeof wc;
        // GetClassName's count is in characters; the char buffer makes it equal to its byte size.
        if (GetClassName(window, name, sizeof name) &&
            GetClassInfoEx(reinterpret_cast<HINSTANCE>(GetWindowLongPtr(window, GWLP_HINSTANCE)), name, &wc))
            icon = wc.hIcon ? wc.hIcon : wc.hIconSm;
    }
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return {};
    std::vector<unsigned long> property;
    auto pixels = gdi::bitmap_surface(info.hbmColor);
    // A picture over 256 on either side gives an empty property, but the bitmaps are still freed
    // below.
    if (pixels && pixels->width() <= max_icon_side && pixels->height() <= max_icon_side) {
        property.push_back(static_cast<unsigned long>(pixels->width()));
        property.push_back(static_cast<unsigned long>(pixels->height()));
        for (int y = 0; y < pixels->height(); ++y)
            for (int x = 0; x < pixels->width(); ++x) {
                const uint32_t argb = pixels->row(y)[x];
                const uint32_t alpha = argb >> 24;
                // The surface is premultiplied and _NET_WM_ICON wants straight colour, so each
                // channel is divided by alpha. With alpha 128 and c 64 that gives 64 * 255 / 128 =
                // 127. A fully clear pixel gets colour 0, and the min keeps a channel larger than
                // its alpha within a byte.
                uint32_t straight = argb & 0xFF000000u;
                for (int shift : {0, 8, 16}) {
                    const uint32_t c = (argb >> shift) & 0xFF;
                    straight |= (alpha ? std::min<uint32_t>(255, c * 255 / alpha) : 0) << shift;
                }
                property.push_back(straight);
            }
    }
    // GetIconInfo made both bitmaps for the caller, so they are freed here whether or not a
    // property was built.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return property;
}

// The window a disabled one hands its activation to: the enabled window it
// owns (a modal dialog), or that window's own, as deep as they go.
HWND enabled_popup_of(HWND window)
{
    struct Search {
        HWND owner;
        HWND found;
    };
    // Each step moves to the first visible window that EnumWindows finds owned by the current one.
    // At most 16 steps are taken, so a loop of owners cannot hang the call. An enabled start
    // window is returned as it is.
    for (int depth = 0; depth < 16 && window && !IsWindowEnabled(window); ++depth) {
        Search search{window, nullptr};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (GetWindow(w, GW_OWNER) == s->owner && IsWindowVisible(w)) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        window = search.found;
    }
    // Null when a step finds no visible owned window, or the chain is still disabled after 16
    // steps.
    return window && IsWindowEnabled(window) ? window : nullptr;
}

// A caption-less tool or topmost popup (a menu, a dropped list, a tip, the
// unseen window a menu holds the mouse with): placed by us, above its owner.
bool placed_popup(DWORD style, DWORD ex_style)
{
    // WS_CAPTION is two bits; a caption needs both, so a window with only a border or only a
    // dialog frame still counts as caption-less.
    return (style & WS_CAPTION) != WS_CAPTION && (style & WS_POPUP) && (ex_style & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
}

bool focus_change_counts(const XFocusChangeEvent& event)
{
    // Focus events from a grab starting or ending are left out: they move no focus the layer
    // should follow.
    if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed)
        return false;
    // Inferior, Pointer, PointerRoot and None details are left out: only focus that really enters
    // or leaves this window counts.
    return event.detail == NotifyAncestor || event.detail == NotifyVirtual || event.detail == NotifyNonlinear ||
           event.detail == NotifyNonlinearVirtual;
}

}  // namespace

std::shared_ptr<LiveScreen> open_x11_screen(const char* display_name) { return X11Screen::open(display_name); }

std::shared_ptr<X11Screen> X11Screen::open(const char* display_name)
{
    auto connection = Connection::open(display_name);
    if (!connection)
        return nullptr;
    // The screen must be owned by a shared_ptr from the start, because to_layer uses
    // weak_from_this.
    std::shared_ptr<X11Screen> screen(new X11Screen(std::move(connection)));
    X11Screen* self = screen.get();
    // The callback holds a raw pointer; the destructor stops the connection, so no event comes
    // after the screen is gone.
    self->m_connection->start([self](XEvent& event) { self->on_event(event); });
    return screen;
}

X11Screen::X11Screen(std::unique_ptr<Connection> connection) : m_connection(std::move(connection))
{
    Display* display = m_connection->display();
    // With detectable auto-repeat, a held key gives repeated presses and a single release, which
    // is how Windows reports a held key.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    m_keymap.load(display);
    // Passing the X monitors through HeadlessScreen turns them into the layer's Monitor list;
    // on_event and on_root_property refresh them the same way.
    m_monitors = user::HeadlessScreen(read_monitors(display, m_connection->atoms())).monitors();
    m_selections = std::make_unique<Selections>(*m_connection);
    m_tray = std::make_unique<Tray>(*m_connection);
    int error_base = 0;
    // m_randr_event of -1 means there is no RandR, so on_event never compares an event type
    // against an event base that does not exist.
    if (XRRQueryExtension(display, &m_randr_event, &error_base))
        XRRSelectInput(display, m_connection->root(), RRScreenChangeNotifyMask);
    else
        m_randr_event = -1;
}

X11Screen::~X11Screen()
{
    // The X windows go before the connection that made them.
    m_connection->run_and_wait(
        [this] {
            // Runs on the display thread and waits up to 5 s, so the windows are destroyed before
            // stop ends the connection.
            for (auto& [xid, native] : m_by_xid)
                native->destroy(m_connection->display());
            m_by_xid.clear();
            m_tray->destroy();
        },
        5000);
    m_connection->stop();
}

std::vector<user::Monitor> X11Screen::monitors() const
{
    std::lock_guard lock(m_mutex);
    return m_monitors;
}

std::shared_ptr<NativeWindow> X11Screen::native(HWND window, bool make)
{
    std::lock_guard lock(m_mutex);
    // m_mutex is held here because layer threads and display-thread work both look windows up.
    auto it = m_windows.find(window);
    if (it != m_windows.end())
        return it->second;
    // With make false, a window that never had an X side gets none; apply and restacking use this
    // for owners.
    if (!make)
        return nullptr;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // Thread 0 means the handle is no longer a window, so nothing is made for it.
    if (!thread)
        return nullptr;
    auto made = std::make_shared<NativeWindow>(window, thread);
    m_windows.emplace(window, made);
    return made;
}

void X11Screen::describe(HWND window, bool details)
{
    // Only top-level windows have an X window; child windows are drawn into their top-level's
    // pixels.
    if (!IsWindow(window) || (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        return;
    auto native = this->native(window, true);
    if (!native)
        return;
    const auto style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE));
    WindowLook look;
    look.visible = (style & WS_VISIBLE) != 0;
    look.minimized = (style & WS_MINIMIZE) != 0;
    look.maximized = (style & WS_MAXIMIZE) != 0;
    look.topmost = (ex_style & WS_EX_TOPMOST) != 0;
    look.captioned = (style & WS_CAPTION) == WS_CAPTION;
    look.popup = placed_popup(style, ex_style);
    look.sizable = (style & WS_THICKFRAME) != 0;
    GetWindowRect(window, &look.whole);
    look.framed = framed_part(window);
    look.owner = GetWindow(window, GW_OWNER);
    char text[max_title];
    if (GetClassName(window, text, sizeof text))
        look.class_name = text;
    // Asked of the window's procedure: only on its own thread.
    if (details && native->thread == GetCurrentThreadId()) {
        look.has_details = true;
        GetWindowText(window, text, sizeof text);
        look.title = gdi::utf8_from_1252(text);
        look.icon = icon_property(window);
        if (look.sizable) {
            const MINMAXINFO limits = user::min_max_info(window);
            look.min_track = {limits.ptMinTrackSize.x, limits.ptMinTrackSize.y};
            look.max_track = {limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y};
        }
    }
    // True when this thread is inside an Applying for the window, so the X side's own change is
    // not told back to it.
    look.from_x = NativeWindow::applying(window);
    // The look is copied into the posted work, so later changes to the window on its thread do not
    // race with apply.
    m_connection->post([this, native, look] { apply(native, look); });
}

void X11Screen::apply(const std::shared_ptr<NativeWindow>& native, const WindowLook& look)
{
    Window owner_xid = None;
    // The owner's X id is known only once the owner has been applied; until then the window is
    // made without one.
    if (look.owner)
        if (auto owner = this->native(look.owner, false))
            owner_xid = owner->xid();
    const Window before = native->xid();
    native->apply(*m_connection, look, owner_xid);
    // Only when this apply made the X window: it is then registered for events, given the cursor,
    // and shown with any pixels taken earlier.
    if (!before && native->xid()) {
        m_by_xid[native->xid()] = native;
        define_cursor(native->xid());
        native->show_pixels(m_connection->display());
    }
}

void X11Screen::window_destroyed(HWND window)
{
    std::shared_ptr<NativeWindow> native;
    {
        // Removed under the lock before the X work is posted, so later layer calls for this handle
        // find nothing.
        std::lock_guard lock(m_mutex);
        auto it = m_windows.find(window);
        if (it == m_windows.end())
            return;
        native = std::move(it->second);
        m_windows.erase(it);
    }
    m_connection->post([this, native] {
        // The grab and pointer window are forgotten with the X window, so no later request names a
        // destroyed window.
        if (const Window xid = native->xid()) {
            m_by_xid.erase(xid);
            if (m_grab == xid)
                m_grab = None;
            if (m_pointer_window == xid)
                m_pointer_window = None;
        }
        native->destroy(m_connection->display());
    });
}

void X11Screen::window_restacked(HWND window)
{
    describe(window, false);
    // Brought up among the others: raised on the screen too.
    HWND above = GetWindow(window, GW_HWNDPREV);
    const bool topmost = (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    // The window is raised only at the top of its band: when nothing is above it, or when it is
    // not topmost and the window above is. A non-topmost window under another non-topmost window,
    // or any topmost window with something above it, is left where it is.
    if (above && (topmost || !(GetWindowLong(above, GWL_EXSTYLE) & WS_EX_TOPMOST)))
        return;
    if (auto native = this->native(window, false))
        m_connection->post([this, native] {
            if (native->xid() && native->look().visible)
                XRaiseWindow(m_connection->display(), native->xid());
        });
}

void X11Screen::window_activated(HWND window)
{
    // An activation made while applying the X side's focus is already where X has it, so no
    // request is sent.
    if (!window || NativeWindow::applying(window))
        return;
    if (auto native = this->native(window, true))
        m_connection->post([this, native] { ask_focus(native); });
}

// A popup that takes the capture (a menu, a dropped list) gets every press,
// also outside the program's windows, as the capture does on Windows: the
// pointer is grabbed on its X window, or, for a popup never shown (a menu's
// holder of the mouse), on the nearest shown one up its owners. Other
// windows have X's own grab while a button is down.
void X11Screen::capture_changed(HWND window)
{
    constexpr int max_owners = 16;
    std::vector<std::shared_ptr<NativeWindow>> candidates;
    // Only a caption-less tool or topmost popup grabs; for other windows, or when the capture is
    // released, the list stays empty and the posted work ungrabs.
    HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (top && placed_popup(static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)),
                            static_cast<DWORD>(GetWindowLong(top, GWL_EXSTYLE))))
        for (HWND w = top; w && candidates.size() < max_owners; w = GetWindow(w, GW_OWNER))
            if (auto native = this->native(w, false))
                candidates.push_back(std::move(native));
    m_connection->post([this, candidates] {
        Display* display = m_connection->display();
        Window wanted = None;
        for (const auto& native : candidates)
            if (native->xid() && native->look().visible) {
                wanted = native->xid();
                break;
            }
        // A grab already on the wanted window is kept, so it is not dropped and taken again on
        // every capture change.
        if (wanted == m_grab)
            return;
        if (m_grab)
            XUngrabPointer(display, CurrentTime);
        m_grab = None;
        // owner_events True gives events inside the program's windows to those windows and the
        // rest to the grab window. If the grab fails, m_grab stays None.
        if (wanted && XGrabPointer(display, wanted, True,
                                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                       LeaveWindowMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
            m_grab = wanted;
    });
}

void X11Screen::cursor_changed(HCURSOR cursor)
{
    // The picture is read on the calling thread; only the X cursor is made on the display thread.
    CursorPicture picture = picture_of(cursor);
    m_connection->post([this, cursor, picture = std::move(picture)] {
        Display* display = m_connection->display();
        // When the cache is full and this cursor is new, every cursor but the one in use is freed,
        // so the cache never grows past 64 plus the new one.
        if (m_cursors.size() >= max_cursors && !m_cursors.count(cursor)) {
            for (auto& [handle, made] : m_cursors)
                if (made != m_cursor)
                    XFreeCursor(display, made);
            std::erase_if(m_cursors, [&](const auto& entry) { return entry.second != m_cursor; });
        }
        Cursor& made = m_cursors[cursor];
        if (!made)
            made = make_cursor(display, picture);
        m_cursor = made;
        // Only the window under the pointer is changed at once; define_cursor gives others the
        // cursor when the pointer enters them.
        if (m_pointer_window)
            XDefineCursor(display, m_pointer_window, m_cursor);
    });
}

// Only the layer's latest request counts: an earlier one still waiting for
// its window to be mapped is dropped. A request that waits leaves the last
// one sent as the layer's own, so the focus that one brings is not taken
// for a move from outside.
void X11Screen::ask_focus(const std::shared_ptr<NativeWindow>& native)
{
    // An older waiting request on another window is cancelled, so its mapping later takes no
    // focus.
    if (m_focus_waiting && m_focus_waiting != native)
        m_focus_waiting->cancel_focus_request();
    m_focus_waiting.reset();
    // A request sent now becomes m_focus_asked. One that has to wait keeps m_focus_asked as it was
    // until note_mapped sends it (see the MapNotify case).
    if (native->request_focus(*m_connection))
        m_focus_asked = native;
    else
        m_focus_waiting = native;
}

// The focus coming to a window is the layer's business only when the X side
// moved it: not when it answers the layer's own request (the layer may have
// moved on since), nor when it is already gone again.
bool X11Screen::focus_moved_from_outside(const std::shared_ptr<NativeWindow>& native)
{
    // The window the layer asked for is never taken as a move from outside, even when its focus
    // arrives later than expected.
    if (native == m_focus_asked)
        return false;
    const Window now = focused_window();
    // Not counted when X's focus is already somewhere else, or when it is on the window the layer
    // asked for.
    if (now != native->xid() || (m_focus_asked && now == m_focus_asked->xid()))
        return false;
    // After a move from outside, the layer's last request no longer describes the focus.
    m_focus_asked.reset();
    return true;
}

// This is a round trip to the server; the window is None when nothing has the focus.
Window X11Screen::focused_window() const
{
    Window window = None;
    int revert = 0;
    XGetInputFocus(m_connection->display(), &window, &revert);
    return window;
}

void X11Screen::define_cursor(Window window)
{
    Display* display = m_connection->display();
    // Before any cursor_changed, windows get the arrow cursor, cached under the null handle.
    if (!m_cursor) {
        Cursor& arrow = m_cursors[nullptr];
        if (!arrow)
            arrow = make_cursor(display, picture_of(nullptr));
        m_cursor = arrow;
    }
    XDefineCursor(display, window, m_cursor);
}

void X11Screen::window_painted(HWND top_level, const RECT& area)
{
    auto native = this->native(top_level, true);
    auto surface = user::window_surface(top_level);
    // take_pixels says when to post a show; otherwise the pixels join an area that is already
    // waiting to be shown.
    if (native && surface && native->take_pixels(*surface, area))
        m_connection->post([this, native] { native->show_pixels(m_connection->display()); });
}

char X11Screen::key_character(BYTE virtual_key, BYTE scan_code, DWORD time, user::KeyModifiers modifiers) const
{
    // The keypad's characters follow its virtual keys, which Num Lock chose.
    if (scan_code == 0 || (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_DIVIDE))
        return Screen::key_character(virtual_key, scan_code, time, modifiers);
    // X keycodes are scan codes plus 8, the reverse of on_key: scan code 30 is keycode 38.
    return m_keymap.character(scan_code + 8u, time, modifiers);
}

void X11Screen::clipboard_published(const std::vector<user::ClipboardItem>& items)
{
    // The items are copied into the posted work, so the display thread owns them from then on.
    m_connection->post([this, items] { m_selections->publish(items); });
}

bool X11Screen::clipboard_from_desktop(std::vector<user::ClipboardItem>* items)
{
    // The display thread itself gets false, because take_desktop would have it wait for the events
    // it has to handle.
    return !m_connection->on_display_thread() && m_selections->take_desktop(items, clipboard_timeout_ms);
}

bool X11Screen::tray_icon_shown(const user::TrayIcon& icon)
{
    // The answer is whether a tray is there: asked of the server now.
    auto shown = std::make_shared<std::atomic<bool>>(false);
    // The display thread cannot wait for work it must run itself, so it gets false, as a timeout
    // does.
    if (m_connection->on_display_thread() ||
        !m_connection->run_and_wait([this, icon, shown] { *shown = m_tray->show(icon); }, tray_answer_timeout_ms))
        return false;
    return *shown;
}

void X11Screen::tray_icon_removed(HWND owner, UINT id)
{
    m_connection->post([this, owner, id] { m_tray->remove(owner, id); });
}

bool X11Screen::sync(DWORD timeout)
{
    // The events the round trip brought are handled before it counts as done.
    return m_connection->run_and_wait(
        [this] {
            // XSync waits until the server has handled every request sent so far.
            XSync(m_connection->display(), False);
            // The events that came back during the round trip are handled in the same work, before
            // run_and_wait returns.
            m_connection->handle_events();
        },
        timeout);
}

unsigned long X11Screen::x_window_of(HWND top_level)
{
    auto native = this->native(top_level, false);
    if (!native)
        return 0;
    // Shared for the same reason as in tray_icon_shown; 0 is returned when there is no window or
    // the wait of up to 5 s runs out.
    auto xid = std::make_shared<std::atomic<unsigned long>>(0);
    m_connection->run_and_wait([native, xid] { *xid = native->xid(); }, 5000);
    return *xid;
}

void X11Screen::to_layer(const std::shared_ptr<NativeWindow>& native, std::function<void()> work)
{
    std::weak_ptr<X11Screen> screen = weak_from_this();
    // Queued as sent work on the window's own thread. It is skipped if the screen has gone or the
    // window was destroyed before it ran.
    kernel::queue_sent_work(native->thread, [screen, native, work = std::move(work)] {
        if (auto alive = screen.lock(); alive && IsWindow(native->hwnd))
            work();
    });
}

void X11Screen::on_event(XEvent& event)
{
    Display* display = m_connection->display();
    // Clipboard and tray events come first, so icon windows and selection traffic never reach the
    // lookup of top-level windows.
    if (m_selections->handle(event) || m_tray->handle(event))
        return;
    if (m_randr_event >= 0 && event.type == m_randr_event + RRScreenChangeNotify) {
        // XRRUpdateConfiguration updates Xlib's own record of the screen size before the monitors
        // are read again.
        XRRUpdateConfiguration(&event);
        auto layout = user::HeadlessScreen(read_monitors(display, m_connection->atoms())).monitors();
        // The new layout is read before taking the lock, so monitors() waits only for the swap.
        std::lock_guard lock(m_mutex);
        m_monitors = std::move(layout);
        return;
    }
    if (event.type == MappingNotify) {
        // The keyboard map is reloaded after Xlib's, so the keymap sees the new layout.
        XRefreshKeyboardMapping(&event.xmapping);
        m_keymap.load(display);
        return;
    }
    if (event.type == PropertyNotify && event.xproperty.window == m_connection->root()) {
        on_root_property(event.xproperty);
        return;
    }
    auto it = m_by_xid.find(event.xany.window);
    if (it != m_by_xid.end()) {
        auto native = it->second;  // the handler may forget it
        on_window_event(native, event);
    }
}

void X11Screen::on_root_property(const XPropertyEvent& event)
{
    const Atoms& atoms = m_connection->atoms();
    // The work area and current desktop change what the monitors report as usable, so the monitors
    // are read again.
    if (event.atom == atoms.net_workarea || event.atom == atoms.net_current_desktop) {
        auto layout = user::HeadlessScreen(read_monitors(m_connection->display(), atoms)).monitors();
        std::lock_guard lock(m_mutex);
        m_monitors = std::move(layout);
    } else if (event.atom == atoms.net_supporting_wm_check || event.atom == atoms.net_supported) {
        // A new or changed window manager alters what the connection knows of it.
        m_connection->read_window_manager();
    }
}

void X11Screen::on_window_event(const std::shared_ptr<NativeWindow>& native, XEvent& event)
{
    Display* display = m_connection->display();
    const Atoms& atoms = m_connection->atoms();
    // When apply_x_side leaves the layer's window elsewhere (its minimum and maximum sizes),
    // describe sends the layer's look again so X follows it.
    auto follow_x_side = [this, native] {
        if (!native->apply_x_side())
            describe(native->hwnd, false);
    };
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        const RECT exposed{e.x, e.y, e.x + e.width, e.y + e.height};
        // The exposed rectangle is in window coordinates, as show_pixels takes it.
        native->show_pixels(display, &exposed);
        break;
    }
    case ConfigureNotify:
        if (native->note_configure(*m_connection, event.xconfigure))
            to_layer(native, follow_x_side);
        break;
    case PropertyNotify:
        if (native->note_property(*m_connection, event.xproperty))
            to_layer(native, follow_x_side);
        break;
    case MapNotify:
        // Only the mapping that sent the waiting focus request, and only for the window still
        // waiting, moves it to m_focus_asked.
        if (native->note_mapped(*m_connection, true) && native == m_focus_waiting) {
            m_focus_asked = native;
            m_focus_waiting.reset();
        }
        break;
    case UnmapNotify: native->note_mapped(*m_connection, false); break;
    case ReparentNotify: native->note_reparented(event.xreparent.parent, *m_connection); break;
    case FocusIn:
        if (!focus_change_counts(event.xfocus) || !focus_moved_from_outside(native))
            break;
        to_layer(native, [this, native] {
            HWND target = native->hwnd;
            // A window disabled by a modal dialog passes the activation to that dialog. If none is
            // found, the focus is left as X has it.
            if (!IsWindowEnabled(target)) {
                // A window a modal dialog disabled hands the activation on.
                target = enabled_popup_of(target);
                if (!target)
                    return;
                if (auto popup = this->native(target, false))
                    m_connection->post([this, popup] { ask_focus(popup); });
            }
            // Applying makes window_activated ignore this SetActiveWindow, so the focus X already
            // moved is not asked for again.
            NativeWindow::Applying applying(target);
            SetActiveWindow(target);
        });
        break;
    case FocusOut: {
        // Left for another window of the same thread, that one's activation
        // does it all.
        const Window now = focused_window();
        auto to = m_by_xid.find(now);
        // Nothing happens when the focus stays on this window, or moves to another window of the
        // same thread, whose FocusIn activates it.
        if (!focus_change_counts(event.xfocus) || now == native->xid() ||
            (to != m_by_xid.end() && to->second->thread == native->thread))
            break;
        // The focus left for outside the layer's windows, so no earlier request describes it any
        // more.
        m_focus_asked.reset();
        to_layer(native, [native] {
            // Checked on the window's thread: if the layer has already activated another window,
            // the focus-out comes too late to undo it.
            if (GetActiveWindow() != native->hwnd)
                return;
            NativeWindow::Applying applying(native->hwnd);
            SetActiveWindow(nullptr);
            SetFocus(nullptr);
        });
        break;
    }
    case KeyPress:
    case KeyRelease: on_key(native, event.xkey); break;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        const bool down = event.type == ButtonPress;
        const POINT point{e.x_root, e.y_root};
        const user::input::Origin origin{native->hwnd, m_connection->tick_of(e.time)};
        // Wheel buttons 4 and 5 become a single WHEEL_DELTA step on press, upward for 4; their
        // releases are dropped.
        if (e.button == Button4 || e.button == Button5) {
            if (down)
                to_layer(native, [=] {
                    user::input::mouse_wheel(point, e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, origin);
                });
            break;
        }
        const auto button = e.button == Button1   ? user::input::Button::left
                            : e.button == Button2 ? user::input::Button::middle
                                                  : user::input::Button::right;
        // Buttons above 5 are dropped here, because button would otherwise count them as right.
        if (e.button <= Button3)
            to_layer(native, [=] { user::input::mouse_button(point, button, down, origin); });
        break;
    }
    case MotionNotify: {
        // Only where the mouse is now counts: moves that follow at once are
        // taken together, but never one from beyond a press or a release,
        // which would then come before the move that led to it.
        while (XPending(display) > 0) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
                break;
            // The later motion overwrites event, so its position and time are the ones sent.
            XNextEvent(display, &event);
        }
        const POINT point{event.xmotion.x_root, event.xmotion.y_root};
        const user::input::Origin origin{native->hwnd, m_connection->tick_of(event.xmotion.time)};
        to_layer(native, [=] { user::input::mouse_move(point, origin); });
        break;
    }
    case EnterNotify:
        // The X window under the pointer, used by cursor_changed to change the cursor in place.
        m_pointer_window = event.xcrossing.window;
        define_cursor(m_pointer_window);
        break;
    case LeaveNotify:
        if (m_pointer_window == event.xcrossing.window)
            m_pointer_window = None;
        break;
    case ClientMessage:
        if (event.xclient.message_type != atoms.wm_protocols)
            break;
        if (static_cast<Atom>(event.xclient.data.l[0]) == atoms.wm_delete_window) {
            // The close box of the window manager's frame.
            to_layer(native, [native] {
                // A disabled window (one with a modal dialog open) ignores the frame's close box,
                // as its own caption would.
                if (IsWindowEnabled(native->hwnd))
                    SendMessage(native->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            });
        } else if (static_cast<Atom>(event.xclient.data.l[0]) == atoms.net_wm_ping) {
            // _NET_WM_PING is answered by sending the message back to the root, as EWMH requires;
            // the window manager uses the reply to see that the program is responding.
            XEvent reply = event;
            reply.xclient.window = m_connection->root();
            XSendEvent(display, m_connection->root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        }
        break;
    default: break;
    }
}

void X11Screen::on_key(const std::shared_ptr<NativeWindow>& native, XKeyEvent& event)
{
    Display* display = m_connection->display();
    const bool down = event.type == KeyPress;
    // The keysym is taken at level 0 of the active group (plain) and with the modifiers applied
    // (effective); virtual_key_of gets both.
    const unsigned group = static_cast<unsigned>(XkbGroupForCoreState(event.state));
    const DWORD time = m_connection->tick_of(event.time);
    const KeySym plain = XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.keycode), static_cast<int>(group), 0);
    KeySym effective = NoSymbol;
    char text[16];
    XLookupString(&event, text, sizeof text, &effective, nullptr);
    // Only presses are noted to the keymap, before the virtual key is chosen.
    if (down)
        m_keymap.note_press(display, event.keycode, group, time);
    std::vector<BYTE> keys;
    // AltGr has no key of its own on Windows, so it is sent as Ctrl then Alt, in this order, on
    // both press and release.
    if (plain == XK_ISO_Level3_Shift || plain == XK_Mode_switch)
        keys = {VK_CONTROL, VK_MENU};  // AltGr, as Windows reports it
    else if (BYTE key = virtual_key_of(effective, plain, event.keycode))
        keys = {key};
    // A key with no virtual key is dropped and never reaches the layer.
    if (keys.empty())
        return;
    // X keycodes start at 8, so keycode 38 gives scan code 30; keycodes below 8 give 0.
    const auto scan = static_cast<BYTE>(event.keycode >= 8 ? event.keycode - 8 : 0);
    const user::input::Origin origin{native->hwnd, time};
    to_layer(native, [keys, down, scan, origin] {
        for (BYTE key : keys)
            user::input::key(key, down, scan, origin);
    });
}

}  // namespace helm::display

extern "C" void helm_open_live_screen(std::shared_ptr<helm::user::Screen>* screen)
{
    // A null out pointer is ignored. When the display cannot be opened, the pointer receives null.
    if (screen)
        *screen = helm::display::open_x11_screen(nullptr);
}
