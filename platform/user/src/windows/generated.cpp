// Messages the queue makes up when nothing is posted: WM_PAINT while a
// visible window has an update region, and WM_TIMER for timers that fell
// due, one per timer however late (coalesced), as on Windows. They reach
// the kernel's message functions through its GeneratedMessages hook.

#include <algorithm>

#include "helm/kernel/clock.h"
#include "helm/kernel/error.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"
#include "helm/user/screen.h"
#include "window_table.h"

using namespace helm::user;

namespace {

// The HWND value -1 works as a filter that selects only the calling thread's window-less timers.
// take never builds WM_PAINT for it, and for_each_timer_locked stops before visiting any window
// timers.
const HWND thread_messages_only = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));

// A zero pair (0, 0) means no filter, so every message passes. Otherwise both bounds count as
// inside the range. For example, in_range(WM_TIMER, WM_PAINT, WM_PAINT) is false, so that call of
// take returns only paint.
bool in_range(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The caller must hold t.mutex. The walk goes up the parent chain and fails on the first ancestor
// without WS_VISIBLE. It succeeds only at a window with no parent. A parent handle that no longer
// resolves ends the loop and gives false.
bool visible_locked(WindowTable& t, const Window* w)
{
    while (w) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (!w->parent)
            return true;
        w = t.get(w->parent);
    }
    return false;
}

// The thread's first window needing paint, parents before children, the
// top of the Z order first.
const Window* find_paint_locked(WindowTable& t, DWORD thread, const std::vector<uint32_t>& level)
{
    // The search is depth-first over a sibling list. A hidden window is skipped with its whole
    // subtree, so children of a hidden parent never get painted. A visible window of another
    // thread is still searched, because its children may belong to this thread.
    for (uint32_t h : level) {
        const Window* w = t.get(h);
        if (!w || !(w->style & WS_VISIBLE))
            continue;
        if (w->thread_id == thread && w->needs_paint)
            return w;
        if (const Window* child = find_paint_locked(t, thread, w->children))
            return child;
    }
    return nullptr;
}

// Calls `visit(hwnd, timer)` for each timer of the calling thread that the
// filter lets through.
template <class F>
void for_each_timer_locked(WindowTable& t, HWND window, F visit)
{
    // A null filter visits the thread's timers (passed with a null hwnd) and then every timer of
    // each window the thread owns. The -1 filter stops after the thread's timers. A specific
    // window is visited only when the calling thread owns it; otherwise nothing is visited.
    const DWORD thread = GetCurrentThreadId();
    if (!window || window == thread_messages_only) {
        auto it = t.thread_timers.find(thread);
        if (it != t.thread_timers.end())
            for (Timer& timer : it->second)
                visit(nullptr, timer);
        if (window == thread_messages_only)
            return;
        for (auto& [h, w] : t.windows)
            if (w->thread_id == thread)
                for (Timer& timer : w->timers)
                    visit(WindowTable::hwnd_of(h), timer);
        return;
    }
    if (Window* w = t.get(window); w && w->thread_id == thread)
        for (Timer& timer : w->timers)
            visit(window, timer);
}

// This is the kernel's hook object. It is installed once below, and the kernel asks it for
// synthesized messages whenever nothing is posted. Every method takes t.mutex for the whole table
// walk.
class WindowMessages final : public helm::kernel::GeneratedMessages {
public:
    bool take(LPMSG msg, HWND window, UINT first, UINT last, bool remove) override
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        // WM_PAINT stays until the window is validated, whatever `remove` says.
        if (in_range(WM_PAINT, first, last) && window != thread_messages_only) {
            const Window* w = nullptr;
            // With no window filter, the first window of the calling thread that needs paint
            // anywhere in the top-level tree is used. With a specific window, only that window is
            // checked, never its children, and it must also be visible up through its ancestors.
            if (!window)
                w = find_paint_locked(t, GetCurrentThreadId(), t.top_level);
            else if (const Window* only = t.get(window);
                     only && only->needs_paint && only->thread_id == GetCurrentThreadId() && visible_locked(t, only))
                w = only;
            if (w) {
                *msg = MSG{};
                msg->hwnd = WindowTable::hwnd_of(w->handle);
                msg->message = WM_PAINT;
                msg->time = GetTickCount();
                return true;
            }
        }
        if (!in_range(WM_TIMER, first, last))
            return false;
        // Among the timers that are already due, the one with the earliest due time wins. When two
        // are equal, the first one visited is kept.
        const uint64_t now = helm::kernel::steady_ms();
        Timer* due = nullptr;
        HWND due_window = nullptr;
        for_each_timer_locked(t, window, [&](HWND h, Timer& timer) {
            if (timer.due <= now && (!due || timer.due < due->due)) {
                due = &timer;
                due_window = h;
            }
        });
        if (!due)
            return false;
        *msg = MSG{};
        msg->hwnd = due_window;
        msg->message = WM_TIMER;
        msg->wParam = due->id;
        // The lParam carries the timer's TIMERPROC, which may be null for timers without a
        // callback.
        msg->lParam = reinterpret_cast<LPARAM>(due->proc);
        msg->time = GetTickCount();
        // Only removal reschedules, and it counts from now rather than from the old due time. This
        // is what coalesces missed ticks. For example, with elapse 100, due 1000 and now 1350, one
        // WM_TIMER is returned and the timer next falls due at 1450. A peek leaves due unchanged,
        // so the same timer is offered again.
        if (remove)
            due->due = now + due->elapse;
        return true;
    }

    // The filters are ignored here. Pending paint anywhere in the thread's tree gives QS_PAINT,
    // and any overdue timer of the thread, whether window or thread timer, gives QS_TIMER.
    DWORD ready() override
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        DWORD bits = 0;
        if (find_paint_locked(t, GetCurrentThreadId(), t.top_level))
            bits |= QS_PAINT;
        const uint64_t now = helm::kernel::steady_ms();
        for_each_timer_locked(t, nullptr, [&](HWND, Timer& timer) {
            if (timer.due <= now)
                bits |= QS_TIMER;
        });
        return bits;
    }

    // This returns the earliest due time among the filtered timers, including overdue ones, so the
    // caller can bound its wait. It returns UINT64_MAX when the range excludes WM_TIMER or no
    // timer matches. Pending paint plays no part.
    uint64_t next_due(HWND window, UINT first, UINT last) override
    {
        if (!in_range(WM_TIMER, first, last))
            return UINT64_MAX;
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        uint64_t next = UINT64_MAX;
        for_each_timer_locked(t, window, [&](HWND, Timer& timer) { next = std::min(next, timer.due); });
        return next;
    }
};

// The registration runs during static initialization of this file.
const bool installed = [] {
    helm::kernel::set_generated_messages(new WindowMessages);  // lives as long as the process
    return true;
}();

}  // namespace

namespace helm::user {
void wake_owner(DWORD thread_id) { helm::kernel::wake_thread(thread_id); }
}  // namespace helm::user

// Elapse is clamped into [USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM] before use.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    WindowTable& t = window_table();
    DWORD thread;
    UINT_PTR result;
    {
        std::lock_guard lock(t.mutex);
        std::vector<Timer>* timers;
        // A window timer joins the list of the window's owning thread, even when another thread
        // calls. A thread timer always belongs to the caller.
        if (window) {
            Window* w = t.find(window);
            if (!w)
                return 0;
            thread = w->thread_id;
            timers = &w->timers;
        } else {
            thread = GetCurrentThreadId();
            timers = &t.thread_timers[thread];
            // A thread timer keeps its id only when that non-zero id already exists in this
            // thread's list. Id 0, or an unknown id, gets the next value of a counter shared by
            // all threads, so the first such timer is 0x8000. The counter is only touched under
            // t.mutex.
            if (std::none_of(timers->begin(), timers->end(), [&](const Timer& x) { return x.id == id && id != 0; })) {
                // A new thread timer gets an id of its own.
                static UINT_PTR next_thread_timer = 0x7FFF;
                id = ++next_thread_timer;
            }
        }
        // An existing timer with the same id is replaced in place, resetting elapse, callback and
        // due time. Otherwise a new entry is appended.
        auto it = std::find_if(timers->begin(), timers->end(), [&](const Timer& x) { return x.id == id; });
        Timer& timer = it == timers->end() ? timers->emplace_back() : *it;
        timer.id = id;
        timer.elapse = elapse;
        timer.proc = proc;
        timer.due = helm::kernel::steady_ms() + elapse;
        // A window timer reports its id, or 1 when the id was 0. A thread timer reports the id it
        // ended up with.
        result = window ? (id ? id : 1) : id;
    }
    // This step runs after the lock is released. It makes sure the caller has a queue and wakes
    // the owning thread, so a waiter can recompute its timeout from next_due.
    helm::kernel::ensure_current_queue();
    wake_owner(thread);
    return result;
}

// Thread timers are looked up only for the calling thread. A window's timers can be removed from
// any thread. Every entry with that id is erased. When nothing matches, the call fails with
// ERROR_INVALID_PARAMETER.
BOOL KillTimer(HWND window, UINT_PTR id)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    std::vector<Timer>* timers;
    if (window) {
        Window* w = t.find(window);
        if (!w)
            return FALSE;
        timers = &w->timers;
    } else {
        auto it = t.thread_timers.find(GetCurrentThreadId());
        if (it == t.thread_timers.end())
            return FALSE;
        timers = &it->second;
    }
    auto erased = std::erase_if(*timers, [&](const Timer& x) { return x.id == id; });
    if (!erased)
        SetLastError(ERROR_INVALID_PARAMETER);
    return erased ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    WindowTable& t = window_table();
    // The targets are copied under the lock. Each one is then handled under a fresh lock, so the
    // screen callback and the wake run unlocked. A window destroyed in between is simply skipped.
    std::vector<uint32_t> targets;
    {
        std::lock_guard lock(t.mutex);
        if (!window) {
            targets = t.top_level;
        } else if (!t.get(window)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        } else {
            targets.push_back(WindowTable::value_of(window));
        }
    }
    for (uint32_t h : targets) {
        DWORD thread;
        {
            std::lock_guard lock(t.mutex);
            Window* w = t.get(h);
            if (!w)
                continue;
            RECT client = client_in_window(*w);
            // The full client area in client coordinates is the whole area a null rect
            // invalidates.
            RECT full{0, 0, client.right - client.left, client.bottom - client.top};
            RECT area = full;
            // A given rect is clipped to the client area, and one that misses it does nothing.
            // With a null window, the rect is ignored and every top-level window is invalidated
            // whole.
            if (rect && window && !IntersectRect(&area, rect, &full))
                continue;
            // An empty intersection inside a real client area is skipped. A window whose client
            // area is itself zero-sized is still marked, so it receives its WM_PAINT.
            if (IsRectEmpty(&area) && !IsRectEmpty(&full))
                continue;
            // The single update rectangle grows to the bounding box. For example, update
            // {0,0,10,10} plus area {20,20,30,30} gives {0,0,30,30}.
            if (w->needs_paint)
                UnionRect(&w->update, &w->update, &area);
            else
                w->update = area;
            w->needs_paint = true;
            // A requested erase stays set across later calls until ValidateRect clears it.
            w->erase = w->erase || erase;
            thread = w->thread_id;
        }
        screen()->window_invalidated(WindowTable::hwnd_of(h));
        wake_owner(thread);
    }
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.find(window);
    if (!w)
        return FALSE;
    // A single rectangle stands for the update region: it is validated once
    // the rectangle given covers it.
    RECT covered;
    // For example, with update {0,0,30,30}, rect {0,0,50,50} clears it, while {0,0,20,20} leaves
    // it unchanged. An empty rect never covers a non-empty update. The call returns TRUE whether
    // or not anything was cleared.
    if (!rect || (UnionRect(&covered, rect, &w->update) && EqualRect(&covered, rect))) {
        w->needs_paint = false;
        w->erase = false;
        w->update = RECT{};
    }
    return TRUE;
}

// The erase argument is ignored. The result reports pending paint, and the rect is zeroed when
// there is none.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL)
{
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    Window* w = t.get(window);
    if (!w)
        return FALSE;
    if (rect)
        *rect = w->needs_paint ? w->update : RECT{};
    return w->needs_paint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    bool due;
    {
        WindowTable& t = window_table();
        std::lock_guard lock(t.mutex);
        Window* w = t.find(window);
        if (!w)
            return FALSE;
        // Paint is due only when an update is pending and the whole ancestor chain is visible. The
        // lock is released before the synchronous send, because the WM_PAINT handler calls back
        // into this table.
        due = w->needs_paint && visible_locked(t, w);
    }
    if (due)
        SendMessage(window, WM_PAINT, 0, 0);
    return TRUE;
}
