// A mark sent from the link's reader thread, for a test that must know that
// every message the reader has posted so far has come.
#pragma once

#include <afxwin.h>

#include <atomic>

#include "helm/sensorlink/C_Q_TvrData.h"
#include "helm/sensorlink/window_post.h"

namespace helm::sensorlink::testing {

// From its making on, the reader posts a mark, just before its next `data`
// message, to a window of the making thread. A thread's posted messages
// come in the order they were posted, so once the mark has come, so has
// everything the reader posted before it: the messages of an answer,
// which go out only after the answer's entry has left the queue, included.
// The calling thread must handle its messages for the mark to come.
class ReaderMark : public CWnd {
public:
    explicit ReaderMark(UINT data = C_Q_TvrData::F_GetTvrDataMsg()) : m_id(next_id())
    {
        // A message of its own: a window that outlives this one and comes to
        // its handle must not take a late mark for one of its own messages.
        static const UINT registered = RegisterWindowMessage("Helm test reader mark");
        m_mark = registered;
        const UINT mark = registered;
        CreateEx(0, nullptr, "reader mark", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr);
        const HWND window = m_hWnd;
        const WPARAM id = m_id;
        set_post_watcher([window, id, data, mark](UINT message, WPARAM, LPARAM) {
            if (message == data)
                ::PostMessage(window, mark, id, 0);
        });
    }
    ~ReaderMark() override
    {
        set_post_watcher({});
        DestroyWindow();
    }
    ReaderMark(const ReaderMark&) = delete;
    ReaderMark& operator=(const ReaderMark&) = delete;

    bool came() const { return m_came; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A mark of an earlier one, left in the queue, does not count.
        if (message == m_mark) {
            m_came = m_came || wParam == m_id;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    static WPARAM next_id()
    {
        static std::atomic<WPARAM> last{0};
        return ++last;
    }

    const WPARAM m_id;
    UINT m_mark = 0;
    bool m_came = false;
};

// Handles what comes, with `pump_until` (done, timeout), until a mark made
// now has come.
template <class PumpUntil>
bool pump_past_reader(PumpUntil pump_until, int timeout_ms, UINT data = C_Q_TvrData::F_GetTvrDataMsg())
{
    const ReaderMark mark(data);
    return pump_until([&] { return mark.came(); }, timeout_ms);
}

}  // namespace helm::sensorlink::testing
