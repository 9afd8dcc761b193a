// The main job as a newcomer runs it (scripts/main-job, which scripts/run
// starts after the build) on a private X display: Portserver's window
// shows with the sensor's sentences in the terminal, and however the job
// ends (its time, or Ctrl-C at the terminal) it takes the server, the
// simulator and its folder with it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "helm/display/testing/x_client.h"
#include "helm/display/testing/xvfb.h"
#include "helm/test/support.h"

namespace {

using helm::display::testing::XClient;
using helm::display::testing::Xvfb;

std::string bin_dir()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.find_last_of('/'));
}

// The job in a process group of its own, as a terminal runs a command, its
// output in `log`.
pid_t start_job(const std::string& log, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment)
{
    std::vector<std::string> args = {"/bin/bash", HELM_SOURCE_DIR "/scripts/main-job", bin_dir()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return helm::test::start_in_own_group(args, log, {"HELM_HEADLESS", "DISPLAY", "TMPDIR", "HELM_STATION"},
                                          environment);
}

// The shown top-level X window titled `title`, 0 when there is none.
unsigned long shown_window(XClient& x, const std::string& title)
{
    for (unsigned long w : x.top_windows())
        if (x.text_property(w, "_NET_WM_NAME") == title && x.geometry(w).viewable)
            return w;
    return 0;
}

// A started job: what it printed, for every failure's message, and at the
// end of the test (a failed assertion included) whatever of it still runs
// is killed: its process group and the programs in its station (the
// server runs in a group of its own).
class Job {
public:
    Job(const helm::test::TempDir& out, const helm::test::TempDir& tmp, const std::string& display,
        const std::vector<std::string>& arguments)
        : m_log(out.file("job.log")), m_tmp(tmp.path())
    {
        m_pid = start_job(m_log, arguments, {"DISPLAY=" + display, "TMPDIR=" + m_tmp});
    }
    ~Job()
    {
        if (m_pid > 0) {
            ::kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        for (int pid : helm::test::processes_in_stations_under(m_tmp))
            ::kill(pid, SIGKILL);
    }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    pid_t pid() const { return m_pid; }
    std::string printed() const { return helm::test::read_file(m_log); }
    std::string told() const { return "the job printed:\n" + printed(); }
    // True once the job ended (its status in `status`).
    bool ended(int* status)
    {
        if (m_pid > 0 && waitpid(m_pid, status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid <= 0;
    }

private:
    std::string m_log, m_tmp;
    pid_t m_pid = -1;
};

// What is left of the test's time: its waits share one budget below the
// suite's time-out, so a job that hangs fails here, saying what it printed,
// rather than having the test killed with nothing told.
class Budget {
public:
    explicit Budget(int ms) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
    int left() const
    {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        return ms > 0 ? static_cast<int>(ms) : 0;
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

TEST(MainJob, ShowsPortserversWindowAndLeavesNothingBehind)
{
    const Budget budget(100000);
    Xvfb server;
    if (!server.started())
        GTEST_SKIP() << server.failure();
    XClient x(server.name());
    ASSERT_TRUE(x.connected());

    for (const bool interrupted : {false, true}) {
        SCOPED_TRACE(interrupted ? "ended by Ctrl-C" : "ended by its time");
        helm::test::TempDir tmp, out;
        Job job(out, tmp, server.name(), {"--seconds", interrupted ? "600" : "12"});
        ASSERT_GT(job.pid(), 0);

        EXPECT_TRUE(helm::test::eventually([&] { return shown_window(x, "Portserver") != 0; }, budget.left()))
            << job.told();
        EXPECT_TRUE(helm::test::eventually([&] { return job.printed().find("$KVTRO,") != std::string::npos; },
                                           budget.left()))
            << job.told();
        if (interrupted)
            ::kill(-job.pid(), SIGINT);  // what the terminal does at Ctrl-C

        int status = -1;
        ASSERT_TRUE(helm::test::eventually([&] { return job.ended(&status); }, budget.left()))
            << "the job did not end; " << job.told();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << job.told();
        const std::string printed = job.printed();
        EXPECT_EQ(printed.find("cannot remove"), std::string::npos) << printed;
        EXPECT_EQ(shown_window(x, "Portserver"), 0u) << "the server's window is still there";
        const bool ended = helm::test::eventually([&] { return helm::test::processes_in_stations_under(tmp.path()).empty(); },
                                                       budget.left());
        std::string left;
        for (int pid : helm::test::processes_in_stations_under(tmp.path()))
            left += helm::test::read_file("/proc/" + std::to_string(pid) + "/cmdline") + "\n";
        EXPECT_TRUE(ended) << "a program of the job still runs: " << left << job.told();
        EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the run left its folder; " << job.told();
    }
}

}  // namespace
