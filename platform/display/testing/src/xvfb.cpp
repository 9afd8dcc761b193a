/*
 * Starts a private Xvfb for tests and lets them drive and picture it. The constructor runs the
 * server through spawn_server with a pipe as its descriptor 3, then reads the display number Xvfb
 * writes there; any failure is kept in m_failure instead of a name. stop, also run by the
 * destructor, ends the server with SIGTERM, and wait_child falls back to SIGKILL. xdotool runs
 * that program against a given display, and screenshot copies the root window into an opaque
 * surface.
 */
#include "helm/display/testing/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>


extern char** environ;

namespace helm::display::testing {
namespace {

constexpr int start_timeout_ms = 15000;

// Waits for a child at most `timeout_ms`; its exit status, -1 when it did
// not end (then it is killed).
int wait_child(pid_t pid, int timeout_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        // Polls with WNOHANG every 5 ms. A child ended by a signal also gives -1, as does a
        // waitpid error such as a pid that is not our child.
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0)
            return -1;
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            // After SIGKILL the blocking waitpid reaps the child, so no zombie is left.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The pointers point into words, which must outlive the result and stay unchanged; the trailing
// null ends the list as exec requires.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> out;
    for (auto& w : words)
        out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

// Starts the server with `display_fd` as its descriptor 3. The server gets
// SIGTERM when the thread that started it ends, so a test program that is
// killed (a time-out) never leaves its server behind. 0, or the errno of
// a fork or exec that failed.
int spawn_server(std::vector<char*>& argv, int display_fd, pid_t* pid)
{
    // The report pipe is close-on-exec: a successful exec closes the child's end, so the parent's
    // read gets end-of-file, while a failed exec writes its errno instead.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return errno;
    // Taken before fork so the child can tell that the parent died before PR_SET_PDEATHSIG took
    // hold: getppid then differs and the child exits.
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        return error;
    }
    if (child == 0) {
        // Only calls that are safe after a fork in a threaded program.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent)
            _exit(127);
        // A descriptor already at 3 keeps its close-on-exec flag, since dup2 onto itself changes
        // nothing, so the flag is cleared; dup2 to 3 makes a copy without the flag.
        if (display_fd == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(display_fd, 3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
        _exit(127);
    }
    // The parent's write end must be closed, or the read would never see end-of-file.
    close(report[1]);
    // The report pipe closes unread when the exec succeeded.
    int error = 0;
    ssize_t n;
    do
        n = read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    // Exactly sizeof error bytes means the exec failed: the child is reaped and its errno
    // returned. Zero bytes means the exec succeeded.
    if (n == static_cast<ssize_t>(sizeof error)) {
        waitpid(child, nullptr, 0);
        return error;
    }
    *pid = child;
    return 0;
}

}  // namespace

Xvfb::Xvfb(int width, int height)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_failure = "no pipe for Xvfb's display number";
        return;
    }
    std::vector<std::string> words = {"Xvfb",      "-displayfd", "3",     "-screen", "0",
                                      std::to_string(width) + "x" + std::to_string(height) + "x24",
                                      "-nolisten", "tcp",        "-noreset"};
    auto argv = pointers(words);
    pid_t pid = -1;
    const int spawned = spawn_server(argv, fds[1], &pid);
    // The parent's copy of the write end is closed so that, if Xvfb dies, the read below ends with
    // end-of-file instead of waiting out the time-out.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_failure = std::string("Xvfb cannot be started: ") + std::strerror(spawned);
        return;
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(start_timeout_ms);
    // Reads until a newline, which may arrive in pieces; one deadline of 15 s covers all the
    // reads.
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd fd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Without a full line by then, the server is killed and reaped, and the message reads 15 s
    // from 15000 / 1000.
    if (number.empty() || number.back() != '\n') {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        m_failure = "Xvfb did not report a display within " + std::to_string(start_timeout_ms / 1000) + " s";
        return;
    }
    // A report of 1 followed by a newline gives the name :1.
    number.pop_back();
    m_pid = pid;
    m_name = ":" + number;
}

Xvfb::~Xvfb() { stop(); }

void Xvfb::stop()
{
    // A failed start or an earlier stop leaves m_pid not positive, so the server is stopped once.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    // Xvfb gets 10 s to end after SIGTERM before wait_child kills it.
    wait_child(m_pid, 10000);
    m_pid = -1;
}

int xdotool(const std::string& display, const std::vector<std::string>& arguments, int timeout_ms)
{
    std::vector<std::string> words = {"xdotool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto argv = pointers(words);
    std::vector<std::string> variables;
    // Every DISPLAY entry of the environment is dropped and the given one added, so xdotool sees
    // exactly one.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            variables.push_back(*e);
    variables.push_back("DISPLAY=" + display);
    auto envp = pointers(variables);
    pid_t pid = -1;
    // posix_spawnp searches PATH. The result is -1 when the spawn fails, else the exit status, or
    // -1 on a time-out or a signal.
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return wait_child(pid, timeout_ms);
}

std::shared_ptr<gdi::Surface> screenshot(const std::string& name)
{
    // Uses a connection of its own, closed before returning; nullptr when the server cannot be
    // reached or the image cannot be read.
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return nullptr;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    std::shared_ptr<gdi::Surface> picture;
    if (XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        picture = gdi::Surface::create(width, height);
        // Scales a channel to 0 to 255 by shifting its mask down to the lowest set bit: a 5-bit
        // mask of 0xF800 turns a field of 16 into 16 * 255 / 31 = 131, while an 8-bit mask passes
        // values unchanged. An empty mask gives 0.
        auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
            if (!mask)
                return 0;
            int shift = 0;
            while (!((mask >> shift) & 1))
                ++shift;
            return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
        };
        // A failed create leaves picture null and skips the copy.
        for (int y = 0; picture && y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Each pixel is stored as alpha, red, green, blue from the top byte down, with
                // alpha full.
                picture->row(y)[x] = 0xFF000000u | (channel(pixel, image->red_mask) << 16) |
                                     (channel(pixel, image->green_mask) << 8) | channel(pixel, image->blue_mask);
            }
        if (picture)
            picture->mark_dirty();
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}

}  // namespace helm::display::testing
