// A thread that serves its share of the server's ports. It waits in epoll
// on the descriptors of its lines and sockets that are open, on its command
// queue (an eventfd) and on its own message queue, with a time-out for the
// nearest deadline a channel asked for. Reading, framing, parsing and
// announcing all happen on it, and so do the window's commands, so that a
// channel's state has one owner and needs no lock. The clients a round of
// events posts to are woken once each, when the round ends.
#pragma once

#include <sys/epoll.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <windows.h>

namespace helm::portserver {

class PortLoop {
public:
    // What the loop calls, always on its thread.
    class Watcher {
    public:
        virtual ~Watcher() = default;
        // A descriptor it watches is ready with these epoll events.
        virtual void on_ready(int fd, uint32_t events) = 0;
        // The steady-clock time (helm::kernel::steady_ms) it wants
        // on_deadline at; UINT64_MAX for none, 0 for at once.
        virtual uint64_t next_deadline() const { return UINT64_MAX; }
        virtual void on_deadline(uint64_t /*now*/) {}
    };
    // A message posted to the loop's thread (its id is the server thread id
    // of every block).
    using MessageHandler = std::function<void(const MSG& msg)>;

    PortLoop();
    ~PortLoop();
    PortLoop(const PortLoop&) = delete;
    PortLoop& operator=(const PortLoop&) = delete;

    DWORD thread_id() const { return m_thread_id; }
    bool on_loop_thread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // Runs `work` on the loop's thread and returns what it returns (from
    // the loop's thread itself, at once).
    template <class Work>
    auto call(Work&& work) -> std::invoke_result_t<Work>;

    // Loop thread.
    void set_message_handler(MessageHandler handler) { m_on_message = std::move(handler); }
    void add(Watcher* watcher);
    void remove(Watcher* watcher);
    bool watch(int fd, uint32_t events, Watcher* watcher);
    bool change(int fd, uint32_t events);
    void unwatch(int fd);

private:
    void run(std::promise<DWORD> started);
    void submit(std::function<void()> work);
    void run_commands();
    void take_messages();
    // Runs the deadlines that have come; the next wait in ms (-1: none).
    int run_deadlines();

    int m_epoll = -1;
    int m_commands_fd = -1;
    int m_queue_fd = -1;  // loop thread
    std::mutex m_mutex;   // m_commands, m_stop
    std::deque<std::function<void()>> m_commands;
    bool m_stop = false;
    // Loop thread.
    MessageHandler m_on_message;
    std::vector<Watcher*> m_watchers;
    std::unordered_map<int, Watcher*> m_watched;
    DWORD m_thread_id = 0;
    std::thread m_thread;
};

template <class Work>
auto PortLoop::call(Work&& work) -> std::invoke_result_t<Work>
{
    using Result = std::invoke_result_t<Work>;
    if (on_loop_thread())
        return work();
    std::promise<Result> done;
    auto result = done.get_future();
    submit([&] {
        if constexpr (std::is_void_v<Result>) {
            work();
            done.set_value();
        } else {
            done.set_value(work());
        }
    });
    return result.get();
}

}  // namespace helm::portserver
