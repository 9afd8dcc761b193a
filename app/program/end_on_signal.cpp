#include "end_on_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "helm/app/C_Q_DlgMain.h"

namespace helmsight {
namespace {

int g_pipe[2] = {-1, -1};

struct Watch {
    std::mutex lock;
    std::condition_variable changed;
    HWND window = nullptr;
    bool opened = false;  // the window was shown once
};

Watch& watch()
{
    static auto* w = new Watch;  // outlives the watcher at exit
    return *w;
}

// Only what is safe in a handler: one byte into the pipe. The handler is
// reset, so a second signal takes its default action.
void on_signal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
}

void wait_and_post()
{
    char byte = 0;
    while (::read(g_pipe[0], &byte, 1) < 0) {
    }
    Watch& w = watch();
    std::unique_lock lock(w.lock);
    // Told before the window opened: it is asked as soon as it exists.
    w.changed.wait(lock, [&] { return w.window != nullptr || w.opened; });
    if (w.window)
        ::PostMessage(w.window, C_Q_DlgMain::end_request_message, 0, 0);
}

}  // namespace

void end_on_signal()
{
    if (::pipe2(g_pipe, O_CLOEXEC) != 0)
        return;
    struct sigaction action{};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaction(sig, &action, nullptr);
    std::thread(wait_and_post).detach();
}

void end_on_signal_window(HWND window)
{
    Watch& w = watch();
    {
        std::lock_guard lock(w.lock);
        w.window = window;
        if (window)
            w.opened = true;
    }
    w.changed.notify_all();
}

}  // namespace helmsight
