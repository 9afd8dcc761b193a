/*
 * Posts messages to the calling thread's MFC main window and can hold them back. While a HeldPosts
 * lives on a thread, that thread's posts queue in thread-local storage and go out in order when
 * the outermost one is destroyed. Each message actually sent is first shown to an optional
 * watcher, which any thread may replace under the lock.
 */
#include "helm/sensorlink/window_post.h"

#include <afxwin.h>

#include <mutex>
#include <vector>

namespace helm::sensorlink {
namespace {

struct Held {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Nesting depth on this thread; only the destructor that brings it to zero flushes.
thread_local int t_holds = 0;
thread_local std::vector<Held> t_held;

std::mutex g_watch_lock;
std::function<void(UINT, WPARAM, LPARAM)> g_watcher;

BOOL post_now(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    {
        std::lock_guard lock(g_watch_lock);
        // The watcher runs with g_watch_lock held, so it must not call set_post_watcher, since
        // std::mutex is not recursive.
        if (g_watcher)
            g_watcher(message, wParam, lParam);
    }
    return ::PostMessage(window, message, wParam, lParam);
}

}  // namespace

BOOL post_to_main_window(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread != nullptr ? thread->GetMainWnd() : nullptr;
    if (main == nullptr || main->m_hWnd == nullptr)
        return FALSE;
    if (t_holds > 0) {
        t_held.push_back({main->m_hWnd, message, wParam, lParam});
        return TRUE;
    }
    return post_now(main->m_hWnd, message, wParam, lParam);
}

HeldPosts::HeldPosts()
{
    ++t_holds;
}

HeldPosts::~HeldPosts()
{
    if (--t_holds > 0)
        return;
    // The swap empties t_held before any post, so the loop walks its own vector.
    std::vector<Held> held;
    held.swap(t_held);
    for (const Held& h : held)
        post_now(h.window, h.message, h.wParam, h.lParam);
}

void set_post_watcher(std::function<void(UINT, WPARAM, LPARAM)> watcher)
{
    std::lock_guard lock(g_watch_lock);
    g_watcher = std::move(watcher);
}

}  // namespace helm::sensorlink
