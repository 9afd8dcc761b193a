/*
 * Records every message delivered to windows of one registered class, then lets tests answer
 * chosen messages and read back what arrived. recording_proc appends each call to the process-wide
 * Recorder. It returns a value set with set_answer for that message number, or DefWindowProc's
 * result otherwise. The recorded list and the answer map each have their own mutex. A test
 * registers the class through recording_class, creates windows, sets answers, and drives delivery
 * with pump or pump_for. It then reads results with take or messages_of, and resets with clear and
 * clear_answers.
 */
#include "recorder.h"
#include "helm/kernel/objects.h"

#include <algorithm>
#include <map>
#include <utility>

namespace user_test {

namespace {
// Answers are keyed by message number alone, so one answer applies to every window of the class.
std::mutex g_answers_mutex;
std::map<UINT, LRESULT> g_answers;
}  // namespace

Recorder& Recorder::instance()
{
    // Built on the first call; later calls return the same object.
    static Recorder r;
    return r;
}

void Recorder::add(const Seen& s)
{
    std::lock_guard lock(m_mutex);
    m_seen.push_back(s);
}

std::vector<Seen> Recorder::take()
{
    std::lock_guard lock(m_mutex);
    // Swaps in an empty list under the lock, so nothing recorded between reading and emptying is
    // lost.
    return std::exchange(m_seen, {});
}

// Duplicates are kept in arrival order, and messages of other windows are skipped.
std::vector<UINT> Recorder::messages_of(HWND window, std::initializer_list<UINT> wanted)
{
    std::lock_guard lock(m_mutex);
    std::vector<UINT> out;
    for (const Seen& s : m_seen)
        if (s.window == window && std::find(wanted.begin(), wanted.end(), s.message) != wanted.end())
            out.push_back(s.message);
    return out;
}

void Recorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_seen.clear();
}

void set_answer(UINT message, LRESULT answer)
{
    std::lock_guard lock(g_answers_mutex);
    g_answers[message] = answer;
}

void clear_answers()
{
    std::lock_guard lock(g_answers_mutex);
    g_answers.clear();
}

LRESULT CALLBACK recording_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the answer lookup, so answered messages appear in the record too.
    Recorder::instance().add({window, message, wParam, lParam});
    {
        // The lock covers only the lookup. It is released before DefWindowProc, which can send
        // further messages back into this procedure.
        std::lock_guard lock(g_answers_mutex);
        auto it = g_answers.find(message);
        if (it != g_answers.end())
            return it->second;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LPCSTR recording_class()
{
    // The lambda runs once. A failed registration is remembered and never retried, and every call
    // then returns nullptr.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = recording_proc;
        wc.cbWndExtra = 16;
        wc.lpszClassName = "UserTestRecorder";
        return RegisterClass(&wc) != 0;
    }();
    return registered ? "UserTestRecorder" : nullptr;
}

void pump()
{
    MSG msg;
    // Drains only what is queued and returns as soon as the queue is empty.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void pump_for(DWORD ms)
{
    // For ms = 50 with 20 ms left, the wait below lasts at most 20 ms or until input arrives, and
    // then the loop pumps again.
    const uint64_t end = helm::kernel::deadline_after(ms);
    for (;;) {
        pump();
        uint64_t now = helm::kernel::steady_ms();
        if (now >= end)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

}  // namespace user_test
