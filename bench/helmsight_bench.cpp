// Helmsight as the operator starts it, headless, against talvor-sim on a
// pseudo-terminal (its settings file naming COM1), in a station and a folder
// of the benchmark's own: the time from the program's start to the first
// heading it shows (Portserver started by it included), and the program's
// CPU while it shows 10 headings a second (the simulator's period 100 ms),
// once the reading of the sensor is done.
//
//   helmsight_bench [runs] [seconds]     (default 3 runs, 20 s of CPU)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "bench_station.h"
#include "helm/portlink/server_interface.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "spread.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// User and system time of a process, in seconds.
double process_cpu_seconds(pid_t pid)
{
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i)  // state .. cmajflt
        fields >> skip;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

template <class Done>
bool wait_for(Done done, int timeout_ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    BenchStation station({});
    if (!station.ok())
        return 1;
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path folder = fs::path(std::getenv("HELM_STATION")).parent_path() /
                            ("helmsight-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // The program as installed: its controls beside it, with the list that
    // it registers them from at its start (without it, the main window
    // opens with no grid, compass or event log to draw).
    for (const char* program : {"Helmsight", "Portserver", "plugins.list"})
        fs::copy_file(bin / program, folder / program, fs::copy_options::overwrite_existing);
    std::ifstream list(bin / "plugins.list");
    for (std::string line; std::getline(list, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != '#')
            fs::create_symlink(bin / line, folder / line);
    }
    setenv("HELM_PORTLINK_INI", (folder / "Portserver.ini").c_str(), 1);
    unsetenv("DISPLAY");

    helm::sensorlink::testing::SimulatorProcess sim;
    if (!sim.start({"--pty", "--model", "TALV4", "--period", "100"})) {
        std::fprintf(stderr, "talvor-sim did not start\n");
        return 1;
    }
    setenv("HELM_COM1", sim.where().c_str(), 1);

    std::vector<double> first_heading_ms;
    double cpu_percent = -1, wall = 0;
    for (int run = 1; run <= runs; ++run) {
        std::ofstream(folder / "Helmsight.ini", std::ios::binary) << "[Parameters]\r\nCnxType=1\r\nCnxHandle=1\r\n";
        const std::string out = (folder / ("out" + std::to_string(run) + ".txt")).string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const std::string program = (folder / "Helmsight").string();
        char* args[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        const auto start = Clock::now();
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ) != 0) {
            std::perror("posix_spawn");
            return 1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (!wait_for([&] { return read_file(out).find("heading: ") != std::string::npos; }, 60000)) {
            std::fprintf(stderr, "run %d: no heading shown\n%s", run, read_file(out).c_str());
            kill(pid, SIGKILL);
            return 1;
        }
        first_heading_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (run == runs) {
            // The reading done ("Connected" after "Loading..."), then the
            // steady state: headings only.
            wait_for([&] {
                const std::string text = read_file(out);
                const size_t loading = text.find("state: Loading...");
                return loading != std::string::npos && text.find("state: Connected", loading) != std::string::npos;
            }, 120000);
            const double cpu_start = process_cpu_seconds(pid);
            const auto wall_start = Clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            wall = std::chrono::duration<double>(Clock::now() - wall_start).count();
            cpu_percent = 100.0 * (process_cpu_seconds(pid) - cpu_start) / wall;
        }
        // Ended as by Ctrl-C: the close sequence lets the server go too.
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        wait_for([] { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) == nullptr; }, 20000);
    }
    sim.stop();
    std::error_code ignored;
    fs::remove_all(folder, ignored);

    const helm::bench::Spread s = helm::bench::spread_of(first_heading_ms);
    std::printf("start to first heading shown, %d runs (Portserver started by Helmsight): mean %.0f ms, median %.0f ms, "
                "slowest %.0f ms\n",
                runs, s.mean, s.p50, s.max);
    std::printf("Helmsight's CPU at 10 headings/s over %.1f s, after the reading: %.2f %% of one core\n", wall,
                cpu_percent);
    return 0;
}
