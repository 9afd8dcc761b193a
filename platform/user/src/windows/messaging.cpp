// The window procedure's dispatch, SendMessage and PostMessage within the
// process, the message loop's DispatchMessage and TranslateMessage, and
// DefWindowProc.

#include <algorithm>
#include <cstring>

#include "helm/kernel/clock.h"
#include "helm/kernel/error.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/sync.h"
#include "helm/kernel/threads.h"
#include "helm/user/dialogs.h"
#include "helm/user/input.h"
#include "helm/user/menus.h"
#include "helm/user/screen.h"
#include "menus/menu_table.h"
#include "paint_internal.h"
#include "placement.h"
#include "window_table.h"

using namespace helm::user;

namespace {

// Counts nested serving rather than holding a flag: when a served procedure itself serves another
// thread's send, the inner decrement leaves the outer count above zero, so InSendMessage still
// answers TRUE for the rest of the outer call.
thread_local int t_serving_other_thread = 0;

// One auto-reset event per thread, set when a reply it waits for arrives.
struct ThreadReplyEvent {
    // Auto-reset (the second FALSE) and initially unset: each SetEvent releases one wait and then
    // clears, so a reply from an earlier send cannot leave the event set for the next one.
    HANDLE handle = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ~ThreadReplyEvent() { CloseHandle(handle); }
};
// Each thread waits on its own event, and send_to_thread hands this thread's handle to the
// receiver in PendingSend::event.
thread_local ThreadReplyEvent t_reply_event;

// The state of one send to another thread. The sender may give up (time-out)
// before the receiver runs: then the receiver must not touch its event.
struct PendingSend {
    // Guards done, abandoned and result, which the sending and the receiving thread both read and
    // write.
    std::mutex mutex;
    bool done = false;
    bool abandoned = false;
    LRESULT result = 0;
    // The sender's reply event, copied when the send starts; the receiver sets it only while
    // abandoned is false.
    HANDLE event = nullptr;
};

// How often a waiting sender checks that its receiver still exists.
constexpr DWORD liveness_poll_ms = 50;

// Returns 0 for a handle the window table does not know; callers take 0 to mean a station window,
// or no window at all.
DWORD owner_thread(HWND window)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.get(window);
    return w ? w->thread_id : 0;
}

// Chooses how the message travels: the caller's own window is called directly, another local
// thread's window goes through send_to_thread, and a handle with no local owner goes to the
// station. ok turns false only when one of the last two fails, so a broadcast returns 0 with ok
// still true.
LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, bool* ok)
{
    *ok = true;
    if (window == HWND_BROADCAST) {
        // Sent broadcasts are not carried; they are posted instead.
        PostMessage(window, message, wParam, lParam);
        return 0;
    }
    DWORD owner = owner_thread(window);
    // Same thread: the procedure runs nested, right now, and the timeout plays no part.
    if (owner == GetCurrentThreadId())
        return call_procedure(window, message, wParam, lParam);
    LRESULT result = 0;
    if (owner != 0) {
        *ok = send_to_thread(owner, window, message, wParam, lParam, timeout, &result);
        return result;
    }
    *ok = send_to_station_window(window, message, wParam, lParam, timeout, true, &result);
    return result;
}

}  // namespace

namespace helm::user {

ReplyEvent current_reply_event() { return t_reply_event.handle; }

// The procedure is copied under the table lock and called after the lock is released, because
// procedures commonly call back into functions that take the same lock. An unknown window or a
// null procedure gives 0.
LRESULT call_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return 0;
        proc = w->proc;
    }
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// done is checked before the deadline, so a reply that came in during the last slice is still
// taken. The receiver's liveness is skipped on the first round and, when it fails, done is checked
// once more because the reply may have landed between the two checks.
WaitEnd wait_serving_sent(const std::function<bool()>& done, const std::function<bool()>& alive, uint64_t deadline)
{
    HANDLE event = t_reply_event.handle;
    for (bool first = true;; first = false) {
        if (done())
            return WaitEnd::done;
        uint64_t now = helm::kernel::steady_ms();
        if (now >= deadline)
            return WaitEnd::timed_out;
        // Most replies come within the first slice: the receiver is looked
        // at only when one is slow.
        if (!first && !alive())
            return done() ? WaitEnd::done : WaitEnd::gone;
        // Each slice is the smaller of the time left and the poll interval: 120 ms left gives
        // waits of 50, 50 and 20 ms.
        DWORD slice = static_cast<DWORD>(std::min<uint64_t>(deadline - now, liveness_poll_ms));
        // A wake mask of 0: only sent messages are served meanwhile.
        MsgWaitForMultipleObjects(1, &event, FALSE, slice, 0);
    }
}

// The pending state is shared between the caller and the queued work, so it stays alive for
// whichever side finishes last, even after a timed-out sender has returned.
bool send_to_thread(DWORD thread_id, HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout,
                    LRESULT* result)
{
    auto pending = std::make_shared<PendingSend>();
    pending->event = t_reply_event.handle;
    bool queued = helm::kernel::queue_sent_work(thread_id, [pending, window, message, wParam, lParam] {
        LRESULT r = 0;
        {
            std::lock_guard lock(pending->mutex);
            // A send already given up is not run at all, so a timed-out send has no late effect on
            // the window.
            if (pending->abandoned)
                return;
        }
        // The window may have been destroyed while the work was queued; then the result stays 0
        // but done is still set.
        if (IsWindow(window)) {
            ++t_serving_other_thread;
            r = call_procedure(window, message, wParam, lParam);
            --t_serving_other_thread;
        }
        // Result and done are written under the lock the sender uses for its final check, so
        // either the sender sees done or the receiver sees abandoned; the event is set only in the
        // first case.
        std::lock_guard lock(pending->mutex);
        pending->result = r;
        pending->done = true;
        if (!pending->abandoned)
            SetEvent(pending->event);
    });
    // The target thread could not take the work, and the failure is reported as a bad window
    // handle.
    if (!queued) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto done = [&] {
        std::lock_guard lock(pending->mutex);
        return pending->done;
    };
    // The receiver counts as alive while its thread is still local and the window still exists.
    auto alive = [&] { return helm::kernel::is_local_thread(thread_id) && IsWindow(window); };
    WaitEnd end = wait_serving_sent(done, alive, helm::kernel::deadline_after(timeout));
    // A reply that arrives after the wait ended but before this lock is taken still counts as a
    // success.
    std::lock_guard lock(pending->mutex);
    if (pending->done) {
        *result = pending->result;
        return true;
    }
    // Marked under the lock, so work that has not yet run will skip the procedure and will not set
    // the event.
    pending->abandoned = true;
    // A wait that ended because the receiver was gone reports a bad window handle, and a wait that
    // ran past its deadline reports a time-out.
    SetLastError(end == WaitEnd::timed_out ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

}  // namespace helm::user

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// Waits without limit; a failed send also returns 0, so it looks just like a procedure that
// answered 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    bool ok;
    return send(window, message, wParam, lParam, INFINITE, &ok);
}

// The flags argument is ignored. The last error is cleared first, so after a failure it holds only
// what the send itself set. result is written only when the call returns 1.
LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                           PDWORD_PTR result)
{
    bool ok;
    SetLastError(0);
    LRESULT r = send(window, message, wParam, lParam, timeout, &ok);
    if (!ok)
        return 0;
    if (result)
        *result = static_cast<DWORD_PTR>(r);
    return 1;
}

// Does not wait for an answer. Messages that carries_pointer marks are refused. On the caller's
// own thread the procedure still runs at once. For another thread the window is checked again when
// the queued work runs. A station window is given a timeout of 0.
BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (carries_pointer(message)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (window == HWND_BROADCAST)
        return PostMessage(window, message, wParam, lParam);
    DWORD owner = owner_thread(window);
    if (owner == GetCurrentThreadId()) {
        call_procedure(window, message, wParam, lParam);
        return TRUE;
    }
    if (owner != 0) {
        return helm::kernel::queue_sent_work(owner, [=] {
            if (IsWindow(window))
                call_procedure(window, message, wParam, lParam);
        }) ? TRUE : FALSE;
    }
    LRESULT ignored;
    return send_to_station_window(window, message, wParam, lParam, 0, false, &ignored) ? TRUE : FALSE;
}

BOOL InSendMessage() { return t_serving_other_thread > 0 ? TRUE : FALSE; }

// A null window posts a thread message to the caller. A broadcast goes to the local top-level
// windows and then to the station. A window with no local owner goes to the station. Any other
// window gets a queued MSG stamped with the tick count; its pt is left zeroed.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (carries_pointer(message)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (!window)
        return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
    if (window == HWND_BROADCAST) {
        post_to_local_top_level(message, wParam, lParam);
        broadcast_to_station(message, wParam, lParam);
        return TRUE;
    }
    DWORD owner = owner_thread(window);
    if (owner == 0)
        return post_to_station_window(window, message, wParam, lParam);
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    return posted_to_window(helm::kernel::post_to_local_thread(owner, msg)) ? TRUE : FALSE;
}

namespace helm::user {
// Maps a post outcome to success and a last error; a missing queue, or any outcome not listed,
// reports a bad window handle.
bool posted_to_window(helm::kernel::LocalPost outcome)
{
    switch (outcome) {
    case helm::kernel::LocalPost::delivered: return true;
    case helm::kernel::LocalPost::full: SetLastError(ERROR_NOT_ENOUGH_QUOTA); return false;
    case helm::kernel::LocalPost::no_queue: break;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

// The list is copied under the lock and posted after the lock is released, because PostMessage
// takes the same lock in owner_thread.
void post_to_local_top_level(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<uint32_t> tops;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        tops = t.top_level;
    }
    for (uint32_t h : tops)
        if (!foreign_control_message(h, message))
            PostMessage(WindowTable::hwnd_of(h), message, wParam, lParam);
}
}  // namespace helm::user

// A WM_TIMER carrying a callback in lParam calls that callback directly, skipping both the
// key-state update and the window procedure. Every other message updates the thread's key and
// button state before the procedure runs, so GetKeyState inside a handler already shows this
// message.
LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, static_cast<UINT_PTR>(msg->wParam), GetTickCount());
        return 0;
    }
    note_input_message(*msg);
    if (!msg->hwnd)
        return 0;
    // A message still queued for a window destroyed since is dropped here.
    DWORD owner = owner_thread(msg->hwnd);
    // A message for another thread's window reports that it must be sent, and one for a destroyed
    // window reports a bad handle.
    if (owner != GetCurrentThreadId()) {
        SetLastError(owner ? ERROR_MESSAGE_SYNC_ONLY : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return call_procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace {

// Kept by TranslateMessage from the Shift messages it sees, and used in place of GetKeyState when
// the layout is asked for a character.
thread_local bool t_shift_down = false;
// Alt went down and no other key since, for Alt alone opening the menu bar.
thread_local bool t_alt_alone = false;

// The context bit of a key message's lParam: Alt was down.
constexpr LPARAM alt_bit = LPARAM{1} << 29;

// The screen point of a non-client mouse message.
POINT point_of(LPARAM lParam)
{
    // The short casts sign-extend each half, so a low word of 0xFFF6 gives x = -10 for a point
    // left of the origin.
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// GetKeyState sets bit 15 for a held key, which makes the SHORT negative.
bool key_held(int key) { return GetKeyState(key) < 0; }

// The character a key message makes: Ctrl with a letter gives its control
// character, anything else what the keyboard layout gives.
char character_of(const MSG& msg)
{
    const auto key = static_cast<BYTE>(msg.wParam & 0xFF);
    const bool ctrl = key_held(VK_CONTROL), alt = key_held(VK_MENU);
    // Ctrl with a letter gives its control character, as in 'A' (0x41) - '@' (0x40) = 1 and 'Z' =
    // 26. Ctrl with any other key gives 0, so no character is posted. Ctrl with Alt is passed on
    // to the layout as AltGr.
    if (ctrl && !alt)
        return key >= 'A' && key <= 'Z' ? static_cast<char>(key - '@') : 0;
    KeyModifiers modifiers;
    modifiers.shift = t_shift_down;
    modifiers.caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    modifiers.alt_gr = ctrl && alt;
    return screen()->key_character(key, static_cast<BYTE>((msg.lParam >> 16) & 0xFF), msg.time, modifiers);
}

}  // namespace

// Shift messages only update t_shift_down and return TRUE, and key-ups return FALSE. A key-down
// with no character still returns TRUE. The character is posted rather than sent, so it arrives
// after the key message has been dispatched; WM_SYSKEYDOWN makes WM_SYSCHAR.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    note_input_message(*msg);
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    if (msg->wParam == VK_SHIFT && (down || msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP)) {
        t_shift_down = down;
        return TRUE;
    }
    if (!down)
        return FALSE;
    char c = character_of(*msg);
    if (!c)
        return TRUE;
    MSG out = *msg;
    out.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    out.wParam = static_cast<BYTE>(c);
    if (msg->hwnd)
        PostMessage(msg->hwnd, out.message, out.wParam, out.lParam);
    else
        PostThreadMessage(GetCurrentThreadId(), out.message, out.wParam, out.lParam);
    return TRUE;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowTable& t = window_table();
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // An integer resource given as the name is not stored as text. Returning TRUE lets
        // creation go on.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            std::lock_guard lock(t.mutex);
            if (Window* w = t.get(window))
                w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        bool top_level;
        {
            std::lock_guard lock(t.mutex);
            Window* w = t.get(window);
            if (!w)
                return FALSE;
            // A null lParam clears the text.
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            top_level = w->parent == 0;
        }
        // Only top-level titles are published, and after the lock is released, since these calls
        // leave this function.
        if (top_level) {
            publish_top_level_windows();
            screen()->window_title_changed(window);
        }
        return TRUE;
    }
    case WM_RBUTTONUP: {
        // The right button released over the client area asks for a
        // context menu, at the point on the screen.
        POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        ClientToScreen(window, &at);
        SendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(at.x, at.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // A child that shows no menu of its own leaves it to its parent.
        if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
            return SendMessage(GetParent(window), WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
        // A child that does not scroll hands the wheel to its parent.
        if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
            return SendMessage(GetParent(window), WM_MOUSEWHEEL, wParam, lParam);
        return 0;
    case WM_SETCURSOR: {
        // The parents are asked first; then the window under the mouse shows
        // its class cursor over its client area (the arrow when its class
        // has none), the arrow over its frame.
        HWND parent = (GetWindowLong(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
        if (parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        // wParam names the window under the mouse. When a child forwards the message, the parent
        // is not that window, so it answers FALSE after asking its own parents, and only the
        // window under the mouse sets the cursor.
        if (reinterpret_cast<HWND>(wParam) != window)
            return FALSE;
        HCURSOR cursor = nullptr;
        if (LOWORD(lParam) == HTCLIENT) {
            std::lock_guard lock(t.mutex);
            Window* w = t.get(window);
            cursor = w ? w->window_class->cursor : nullptr;
        }
        SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        if (!w) {
            buffer[0] = '\0';
            return 0;
        }
        // wParam counts the terminator: text "Hello" with wParam 4 copies "Hel" and returns 3.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
        std::memcpy(buffer, w->text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(t.mutex);
        Window* w = t.get(window);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_with_class_brush(window, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_NCPAINT:
        paint_non_client(window);
        return 0;
    case WM_NCACTIVATE: {
        // The caption is drawn active or inactive as told, at once.
        bool changed = false;
        {
            std::lock_guard lock(t.mutex);
            if (Window* w = t.get(window)) {
                // WS_CAPTION is two style bits, hence the equality test. The caption is repainted
                // only when its state flips on a window that has a full caption.
                changed = w->caption_active != (wParam != 0) && (w->style & WS_CAPTION) == WS_CAPTION;
                w->caption_active = wParam != 0;
            }
        }
        if (changed && IsWindowVisible(window))
            paint_non_client(window);
        return TRUE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(default_control_colours(message, reinterpret_cast<HDC>(wParam)));
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_WINDOWPOSCHANGING:
        if (lParam)
            window_pos_changing(window, *reinterpret_cast<WINDOWPOS*>(lParam));
        return 0;
    case WM_WINDOWPOSCHANGED:
        if (lParam)
            window_pos_changed(window, *reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_NCHITTEST:
        return hit_test_frame(window, point_of(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
        non_client_button(window, message, wParam, point_of(lParam));
        return 0;
    case WM_SETICON:
    case WM_GETICON: {
        // Any wParam other than ICON_BIG is taken as the small icon. Both messages return the icon
        // held before.
        const size_t which = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
        HICON before;
        {
            std::lock_guard lock(t.mutex);
            Window* w = t.get(window);
            if (!w)
                return 0;
            before = w->icons[which];
            if (message == WM_SETICON)
                w->icons[which] = reinterpret_cast<HICON>(lParam);
        }
        if (message == WM_SETICON) {
            InvalidateRect(window, nullptr, TRUE);  // the caption shows it
            // The caption is always invalidated, but the screen is told only when the icon really
            // changed.
            if (before != reinterpret_cast<HICON>(lParam))
                screen()->window_icon_changed(window);
        }
        return reinterpret_cast<LRESULT>(before);
    }
    case WM_SYSKEYDOWN:
        // Any other system key pressed after Alt clears the flag, so releasing Alt then does not
        // open the menu.
        t_alt_alone = wParam == VK_MENU;
        // Alt+F4 closes the top-level window.
        if (wParam == VK_F4 && (lParam & alt_bit))
            SendMessage(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // F10, or Alt pressed and released alone, goes to the menu bar.
        if (wParam == VK_F10 || (wParam == VK_MENU && t_alt_alone))
            SendMessage(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
        // Cleared on every system key release, so the next Alt press starts again.
        t_alt_alone = false;
        return 0;
    case WM_SYSCHAR:
        // Alt+Space and Alt+letters belong to the top-level window's menus.
        SendMessage(GetAncestor(window, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        return 0;
    case WM_SYSCOMMAND:
        system_command(window, wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // On activation the window takes the focus unless the focus is already on it or on one of
        // its descendants; a minimized window is left as it is.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) {
            HWND focus = GetFocus();
            if (focus != window && !IsChild(window, focus))
                SetFocus(window);
        }
        return 0;
    default:
        return 0;
    }
}
