/*
 * Tests threads and the per-thread message queues: thread creation, suspension and exit codes,
 * posting and its failures, peeking, filtering, WM_QUIT, the queue bound,
 * MsgWaitForMultipleObjects and its wake bits, the input queue's order, coalescing and lazy
 * routing, sent work, and the descriptor from queue_event_fd. Many tests first call PeekMessage
 * with PM_NOREMOVE so the calling thread's queue exists before another thread posts to it. Each
 * test takes back off its own queue what it put there, so the next test starts empty.
 */
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <thread>
#include <vector>

#include "helm/kernel/error.h"
#include "helm/kernel/messages.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"

namespace {

// A message in the application range, so it carries no system meaning.
constexpr UINT kPing = WM_APP + 1;

// Starts a thread that runs `body` and returns its handle and id.
struct Started {
    HANDLE handle;
    DWORD id;
};

// The body is passed by pointer and called through a captureless lambda, which converts to the
// plain thread procedure CreateThread expects; the body has to stay alive while the thread runs.
template <class F>
Started start(F* body)
{
    Started s{};
    s.handle = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD { return (*static_cast<F*>(p))(); }, body, 0, &s.id);
    return s;
}

TEST(Threads, ParameterIdAndExitCode)
{
    std::atomic<DWORD> seen_id{0};
    auto body = [&]() -> DWORD {
        seen_id = GetCurrentThreadId();
        MSG msg;
        // The first message the thread gets ends it, and that message's wParam becomes the exit
        // code.
        GetMessage(&msg, nullptr, 0, 0);  // until told to end
        return static_cast<DWORD>(msg.wParam);
    };
    Started t = start(&body);
    ASSERT_NE(t.handle, nullptr);
    EXPECT_NE(t.id, GetCurrentThreadId());

    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(t.handle, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The thread is blocked in GetMessage, so its handle stays unsignalled through the 20 ms.
    EXPECT_EQ(WaitForSingleObject(t.handle, 20), WAIT_TIMEOUT);

    // The queue exists as soon as CreateThread returns.
    ASSERT_TRUE(PostThreadMessage(t.id, kPing, 42, 0));
    EXPECT_EQ(WaitForSingleObject(t.handle, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(seen_id.load(), t.id);
    ASSERT_TRUE(GetExitCodeThread(t.handle, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(CloseHandle(t.handle));
    // A handle is closed only once; the second close is refused.
    EXPECT_FALSE(CloseHandle(t.handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Threads, SuspendedStartAndExitThread)
{
    std::atomic<bool> ran{false};
    auto body = [&]() -> DWORD {
        ran = true;
        ExitThread(7);
        return 0;
    };
    DWORD id = 0;
    // Built like start, but with CREATE_SUSPENDED.
    HANDLE h = CreateThread(nullptr, 0, [](LPVOID p) -> DWORD { return (*static_cast<decltype(body)*>(p))(); }, &body,
                            CREATE_SUSPENDED, &id);
    ASSERT_NE(h, nullptr);
    // Twenty milliseconds in which a thread that was running by mistake would have set ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran);
    // ResumeThread returns the suspend count from before the call: 1 for a thread created
    // suspended, which this call brings to 0 so the thread starts.
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(h, &code);
    // ExitThread ended the thread with 7; the return 0 after it is never reached.
    EXPECT_EQ(code, 7u);
    CloseHandle(h);
}

TEST(Messages, PostToEndedThreadFails)
{
    auto body = []() -> DWORD { return 0; };
    Started t = start(&body);
    // Once the thread has ended, its queue is retired, so the post below fails.
    ASSERT_EQ(WaitForSingleObject(t.handle, 5000), WAIT_OBJECT_0);
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessage(t.id, kPing, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    CloseHandle(t.handle);
    // No thread has the id 0.
    EXPECT_FALSE(PostThreadMessage(0, kPing, 0, 0));
}

TEST(Messages, OrderKeptPerSender)
{
    constexpr int kSenders = 4;
    // 4 senders × 2000 posts make 8000 messages; each one carries its sender in lParam and in its
    // message number, and its sequence number in wParam.
    constexpr int kEach = 2000;
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // make sure the queue exists
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([=] {
            // A refused post, as when the queue is at its bound, is retried after yielding, so
            // every message arrives and the count below is exact.
            for (int i = 0; i < kEach; ++i)
                while (!PostThreadMessage(me, kPing + s, i, s))
                    std::this_thread::yield();
        });
    std::vector<int> next(kSenders, 0);
    // The senders interleave freely; only each sender's own wParam sequence 0, 1, 2, … must arrive
    // in order, which next tracks.
    for (int n = 0; n < kSenders * kEach; ++n) {
        ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
        int s = static_cast<int>(msg.lParam);
        ASSERT_EQ(msg.message, kPing + s);
        ASSERT_EQ(static_cast<int>(msg.wParam), next[s]) << "sender " << s;
        ++next[s];
    }
    for (auto& t : senders)
        t.join();
}

TEST(Messages, PeekRemoveFilterAndQuit)
{
    DWORD me = GetCurrentThreadId();
    MSG msg;
    // Nothing is waiting yet.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PostThreadMessage(me, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostThreadMessage(me, WM_USER + 2, 2, 0));

    // PM_NOREMOVE shows the first message and leaves it in place.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // The filter picks WM_USER + 2 out from behind the first message, leaving WM_USER + 1 at the
    // front.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Thread messages carry no window.
    EXPECT_EQ(msg.hwnd, nullptr);

    // A quit request comes after the posted messages that are waiting.
    PostQuitMessage(5);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // GetMessage returns FALSE for WM_QUIT and puts its exit code in wParam.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 5u);

    // A posted WM_QUIT also ends GetMessage.
    ASSERT_TRUE(PostThreadMessage(me, WM_QUIT, 0, 0));
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
    // The quit has been taken, and nothing else is left.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Messages, QueueIsBounded)
{
    DWORD me = GetCurrentThreadId();
    int accepted = 0;
    // Each pass posts first and counts only an accepted post; the second condition stops the loop
    // if the bound is never hit.
    while (PostThreadMessage(me, kPing, accepted, 0) && accepted < HELM_QUEUE_LIMIT + 10)
        ++accepted;
    EXPECT_EQ(accepted, HELM_QUEUE_LIMIT);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
    MSG msg;
    int drained = 0;
    // Messages drain in the order they were posted, wParam 0 up to HELM_QUEUE_LIMIT − 1.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ASSERT_EQ(static_cast<int>(msg.wParam), drained++);
    EXPECT_EQ(drained, HELM_QUEUE_LIMIT);
}

TEST(Messages, MsgWaitReportsNewPostsAndTimesOut)
{
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    uint64_t before = helm::kernel::steady_ms();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE), WAIT_TIMEOUT);
    // 45 rather than 50 allows for a clock with a coarse tick.
    EXPECT_GE(helm::kernel::steady_ms() - before, 45u);

    std::thread poster([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Posted 30 ms later, while the main thread is already waiting.
        PostThreadMessage(me, kPing, 1, 0);
    });
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0);
    poster.join();

    // A message only peeked at is no longer new: the wait does not return
    // for it again, as on Windows.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_POSTMESSAGE), WAIT_TIMEOUT);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Messages, MsgWaitWithHandles)
{
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    auto body = []() -> DWORD {
        MSG m;
        GetMessage(&m, nullptr, 0, 0);
        return 0;
    };
    Started t = start(&body);
    std::thread poster([=] { PostThreadMessage(me, kPing, 0, 0); });
    // With one handle, WAIT_OBJECT_0 + 1 means the wait ended for a message rather than for the
    // handle.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &t.handle, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
    poster.join();
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

    // This post ends the thread, whose handle then ends the wait as WAIT_OBJECT_0.
    PostThreadMessage(t.id, kPing, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &t.handle, FALSE, 5000, QS_POSTMESSAGE), WAIT_OBJECT_0);
    CloseHandle(t.handle);
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FFF0000));
    // A handle that names no object fails the wait, even with a zero timeout.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &bogus, FALSE, 0, QS_POSTMESSAGE), WAIT_FAILED);
}

// An input message with only its number and wParam set.
MSG input_message(UINT message, WPARAM wParam)
{
    MSG msg{};
    msg.message = message;
    msg.wParam = wParam;
    return msg;
}

TEST(Messages, InputIsServedAfterPostedMessagesAndBeforeQuit)
{
    // The Windows values of WM_KEYDOWN, WM_MOUSEMOVE and WM_LBUTTONDOWN.
    constexpr UINT key_down = 0x0100, mouse_move = 0x0200, button_down = 0x0201;
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    using helm::kernel::post_input_to_local_thread;
    // Only the first input's answer is checked; the later calls' answers are ignored.
    ASSERT_EQ(post_input_to_local_thread(me, input_message(key_down, 'A')), helm::kernel::LocalPost::delivered);
    // Mouse moves waiting last are coalesced; one behind a press is kept.
    post_input_to_local_thread(me, input_message(mouse_move, 0));
    post_input_to_local_thread(me, input_message(mouse_move, 0));
    post_input_to_local_thread(me, input_message(button_down, 1));
    post_input_to_local_thread(me, input_message(mouse_move, 1));
    PostQuitMessage(0);
    ASSERT_TRUE(PostThreadMessage(me, kPing, 0, 0));  // posted after all of it, served first

    // The low word holds the bits for what is new: a key, a mouse move, a mouse button and a
    // posted message; the quit request adds none.
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT) & 0xFFFF, QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE);
    std::vector<UINT> order;
    // The loop stops at WM_QUIT, which comes after all the input.
    while (GetMessage(&msg, nullptr, 0, 0))
        order.push_back(msg.message);
    // The two moves waiting together before the press became one; the move after the press stayed
    // on its own.
    EXPECT_EQ(order, (std::vector<UINT>{kPing, key_down, mouse_move, button_down, mouse_move}));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

// Routes input as a window layer would, recording when it is asked.
struct RecordingRouter final : helm::kernel::InputRouter {
    // Records the key in wParam, stamps lParam with 100 plus the number of routings so far, and
    // drops key 0 by returning false.
    bool route(MSG* msg) override
    {
        routed.push_back(static_cast<int>(msg->wParam));
        msg->lParam = 100 + static_cast<LPARAM>(routed.size());
        return msg->wParam != 0;  // 0 has nowhere to go
    }
    std::vector<int> routed;
};

TEST(Messages, InputIsRoutedOnlyWhenTheThreadComesToIt)
{
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    RecordingRouter router;
    // The router is a local object, so it is unset at the end of the test, before it goes out of
    // scope.
    helm::kernel::set_input_router(&router);
    using helm::kernel::post_input_to_local_thread;
    for (WPARAM key : {1, 0, 2})
        post_input_to_local_thread(me, input_message(0x0100, key));
    MSG routed_elsewhere = input_message(0x0100, 3);
    routed_elsewhere.lParam = 7;
    // The true flag marks this input as routed already, so its lParam of 7 must come through
    // unchanged.
    post_input_to_local_thread(me, routed_elsewhere, true);

    // A peek routes the first input once; taking it does not route again.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(router.routed, (std::vector<int>{1}));
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // 101 is the first routing's stamp, kept from the peek.
    EXPECT_EQ(msg.lParam, 101);
    EXPECT_EQ(router.routed, (std::vector<int>{1}));
    // Input the router drops is never seen; input routed already is not
    // routed again.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    // Key 0 was handed to the router, refused and dropped, so the next message is key 2.
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 7);
    // Key 3 was never handed to the router.
    EXPECT_EQ(router.routed, (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    helm::kernel::set_input_router(nullptr);
}

TEST(Messages, MsgWaitWakesForInputOnlyWhenAskedTo)
{
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    helm::kernel::post_input_to_local_thread(me, input_message(0x0100, 'A'));
    // A key sets only QS_KEY, so waits for posted messages or mouse input time out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_POSTMESSAGE), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_MOUSE), WAIT_TIMEOUT);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_KEY), WAIT_OBJECT_0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));

    std::thread typist([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        helm::kernel::post_input_to_local_thread(me, input_message(0x0201, 1));
    });
    // QS_ALLINPUT includes the mouse-button bit that the press sets.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT), WAIT_OBJECT_0);
    typist.join();
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Messages, SentWorkRunsBeforePostedMessages)
{
    DWORD me = GetCurrentThreadId();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(PostThreadMessage(me, kPing, 0, 0));
    std::vector<int> order;
    // The work is queued after the post but runs before it.
    ASSERT_TRUE(helm::kernel::queue_sent_work(me, [&] { order.push_back(1); }));
    // GetMessage runs the waiting work before returning the ping, so 1 is recorded before 2.
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    order.push_back(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // A thread blocked in a wait still serves work sent to it.
    std::atomic<bool> served{false};
    std::thread sender([&] { helm::kernel::queue_sent_work(me, [&] { served = true; }); });
    // Nothing is posted, so the wait times out, yet the sent work runs inside it.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_POSTMESSAGE), WAIT_TIMEOUT);
    sender.join();
    EXPECT_TRUE(served);
}

}  // namespace

// A thread that waits in poll with other descriptors learns of its messages
// from its queue's descriptor, which the next peek makes quiet again.
TEST(QueueEventFd, TurnsReadableWhenSomethingComesUntilThePeek)
{
    const int fd = helm::kernel::queue_event_fd();
    ASSERT_GE(fd, 0);
    auto readable = [fd](int timeout_ms) {
        // A poll that asks only whether the descriptor is readable.
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, timeout_ms) == 1;
    };
    MSG msg{};
    // Empties the queue so the descriptor starts quiet.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_FALSE(readable(0));
    const DWORD me = GetCurrentThreadId();
    // The poster is joined before the poll, so the post has already happened.
    std::thread([me] { PostThreadMessage(me, WM_APP, 1, 0); }).join();
    EXPECT_TRUE(readable(5000));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    // The peek that took the message also made the descriptor quiet again.
    EXPECT_FALSE(readable(0));
    bool ran = false;
    std::thread([&] { helm::kernel::queue_sent_work(me, [&] { ran = true; }); }).join();
    EXPECT_TRUE(readable(5000));
    // The peek runs the sent work and, finding no message, returns FALSE; the work still counted
    // as something that came.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(readable(0));
    PostQuitMessage(3);
    // A quit request on the thread's own queue also makes the descriptor readable.
    EXPECT_TRUE(readable(0));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}
