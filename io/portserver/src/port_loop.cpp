/*
 * The constructor creates the epoll set and the command eventfd, starts the thread, and waits
 * until that thread has registered its message-queue descriptor and reported its id. Other threads
 * hand work to the loop through submit, a locked deque plus an eventfd write, and call wraps
 * submit with a promise. Watchers register deadlines with add and descriptors with watch, both on
 * the loop thread. Each round of epoll_wait dispatches commands, posted messages and ready
 * descriptors, then runs the deadlines that have come and takes the nearest remaining one as the
 * next time-out. The destructor sets m_stop and wakes the loop, which returns once the command
 * queue is empty.
 */
#include "port_loop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "helm/kernel/messages.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/threads.h"
#include "helm/kernel/trace.h"

namespace helm::portserver {

namespace {

// epoll_event.data of the loop's own descriptors; a watcher's is its fd.
constexpr uint64_t kCommands = UINT64_MAX;
// Descriptors are non-negative ints, so these two keys never equal a watcher's fd.
constexpr uint64_t kQueue = UINT64_MAX - 1;
constexpr int kEventsPerWait = 64;

}  // namespace

PortLoop::PortLoop()
{
    m_epoll = epoll_create1(EPOLL_CLOEXEC);
    m_commands_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = kCommands;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_commands_fd, &e);
    std::promise<DWORD> started;
    auto id = started.get_future();
    m_thread = std::thread([this, p = std::move(started)]() mutable { run(std::move(p)); });
    // Blocks until the thread has set the promise, so thread_id() is valid as soon as the
    // constructor returns.
    m_thread_id = id.get();
}

PortLoop::~PortLoop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    const uint64_t one = 1;
    // The wake-up makes the loop look at m_stop. The join comes before the descriptors close,
    // because the thread is still waiting on them.
    [[maybe_unused]] ssize_t n = ::write(m_commands_fd, &one, sizeof one);
    m_thread.join();
    ::close(m_commands_fd);
    ::close(m_epoll);
}

void PortLoop::submit(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(work));
    }
    const uint64_t one = 1;
    // Each write adds to the eventfd counter, so several submits before the loop reads make one
    // wake-up, and run_commands then empties the whole queue.
    [[maybe_unused]] ssize_t n = ::write(m_commands_fd, &one, sizeof one);
}

void PortLoop::add(Watcher* watcher)
{
    // Adding a watcher twice keeps a single entry.
    if (std::find(m_watchers.begin(), m_watchers.end(), watcher) == m_watchers.end())
        m_watchers.push_back(watcher);
}

void PortLoop::remove(Watcher* watcher)
{
    std::erase(m_watchers, watcher);
    // Events still reported for those descriptors then find no watcher in the lookup and are
    // ignored.
    std::erase_if(m_watched, [watcher](const auto& entry) {
        return entry.second == watcher;
    });
}

bool PortLoop::watch(int fd, uint32_t events, Watcher* watcher)
{
    if (fd < 0)
        return false;
    epoll_event e{};
    e.events = events;
    e.data.u64 = static_cast<uint64_t>(fd);
    // A descriptor already in the set (EEXIST) is modified instead, so watch also changes the
    // events of a watched fd.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e) != 0 && (errno != EEXIST || epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e) != 0))
        return false;
    m_watched[fd] = watcher;
    return true;
}

bool PortLoop::change(int fd, uint32_t events)
{
    epoll_event e{};
    e.events = events;
    e.data.u64 = static_cast<uint64_t>(fd);
    return epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e) == 0;
}

void PortLoop::unwatch(int fd)
{
    if (m_watched.erase(fd))
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
}

int PortLoop::run_deadlines()
{
    uint64_t now = kernel::steady_ms();
    uint64_t nearest = UINT64_MAX;
    bool ran = false;
    // By index: a watcher's deadline may add one.
    for (size_t i = 0; i < m_watchers.size(); ++i) {
        Watcher* watcher = m_watchers[i];
        const uint64_t due = watcher->next_deadline();
        if (due <= now) {
            watcher->on_deadline(now);
            ran = true;
        } else {
            nearest = std::min(nearest, due);
        }
    }
    if (ran) {
        // Rare: the ones that ran have set their next deadline.
        now = kernel::steady_ms();
        nearest = UINT64_MAX;
        for (const Watcher* watcher : m_watchers)
            nearest = std::min(nearest, watcher->next_deadline());
    }
    // -1 makes epoll_wait wait with no time-out. Otherwise, for example, a nearest deadline of
    // 1005 with now at 1000 gives a 6 ms wait.
    if (nearest == UINT64_MAX)
        return -1;
    // Rounded up: a wait that ends a little early would come back at once.
    return nearest <= now ? 0 : static_cast<int>(std::min<uint64_t>(nearest - now + 1, INT_MAX));
}

void PortLoop::run_commands()
{
    uint64_t count = 0;
    // The read resets the counter to zero; the queue, not the count, tells how much work there is.
    [[maybe_unused]] ssize_t n = ::read(m_commands_fd, &count, sizeof count);
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            if (m_commands.empty())
                return;
            work = std::move(m_commands.front());
            m_commands.pop_front();
        }
        // Runs outside the lock, so other threads can submit while it runs.
        work();
    }
}

void PortLoop::take_messages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (m_on_message)
            m_on_message(msg);
    }
}

void PortLoop::run(std::promise<DWORD> started)
{
    // Taken on the loop thread, since it is this thread's own message queue.
    m_queue_fd = kernel::queue_event_fd();
    if (m_queue_fd >= 0) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.u64 = kQueue;
        epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_queue_fd, &e);
    } else {
        kernel::trace("Portserver: the port loop has no message queue descriptor\n");
    }
    started.set_value(GetCurrentThreadId());
    epoll_event events[kEventsPerWait];
    int timeout = run_deadlines();
    for (;;) {
        const int ready = epoll_wait(m_epoll, events, kEventsPerWait, timeout);
        // On EINTR, ready is negative, so no event is dispatched and the round only runs the
        // deadlines.
        if (ready < 0 && errno != EINTR) {
            kernel::trace("Portserver: the port loop's wait failed (errno %d)\n", errno);
            return;
        }
        bool commands = false;
        {
            // What this round announces wakes each client once, at its end,
            // however many records it took.
            kernel::WakeBatch batch;
            for (int i = 0; i < ready; ++i) {
                const uint64_t key = events[i].data.u64;
                if (key == kCommands) {
                    run_commands();
                    commands = true;
                } else if (key == kQueue) {
                    take_messages();
                } else {
                    const int fd = static_cast<int>(key);
                    // Looked up again: an earlier event of this round may
                    // have closed it.
                    auto it = m_watched.find(fd);
                    if (it != m_watched.end())
                        it->second->on_ready(fd, events[i].events);
                }
            }
            // Once a round: the deadlines that have come run, and the
            // nearest of the others bounds the next wait.
            timeout = run_deadlines();
        }
        // The stop request comes with a command's wake-up.
        if (commands) {
            std::lock_guard lock(m_mutex);
            // Work submitted before the stop request still runs before the thread ends.
            if (m_stop && m_commands.empty())
                return;
        }
    }
}

}  // namespace helm::portserver
