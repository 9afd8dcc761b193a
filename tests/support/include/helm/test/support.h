// Support for the suite's tests: every test program runs in a station of
// its own, and can start copies of itself in a child role to test what
// crosses processes.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace helm::test {

using ChildMain = int (*)(const std::vector<std::string>& args);

// Registers a role that a child started with spawn_child plays.
struct ChildRole {
    ChildRole(const char* name, ChildMain main);
};

#define HELM_TEST_CHILD(name)                                                   \
    static int helm_child_##name(const std::vector<std::string>& args);         \
    static ::helm::test::ChildRole helm_child_role_##name(#name, helm_child_##name); \
    static int helm_child_##name([[maybe_unused]] const std::vector<std::string>& args)

// A copy of the test program running one role.
class Child {
public:
    Child() = default;
    explicit Child(pid_t pid) : m_pid(pid) {}
    Child(Child&& other) noexcept : m_pid(other.m_pid) { other.m_pid = -1; }
    Child& operator=(Child&& other) noexcept;
    ~Child();  // kills a child still running

    pid_t pid() const { return m_pid; }
    // Waits for the end: the exit code, 128 + signal when killed, -1 on
    // time-out (the child keeps running).
    int wait(int timeout_ms = 30000);
    void kill();

private:
    pid_t m_pid = -1;
};

// This process's environment with `changes` made: an entry replaces or
// adds its variable, one with an empty value removes it.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes);
// The null-ended array of pointers into `texts` that a spawn takes as its
// arguments or environment (valid while `texts` is).
std::vector<char*> c_strings(std::vector<std::string>& texts);

// Starts this test program in `role` with `args`; `env` entries replace or
// add variables (an empty value removes one).
Child spawn_child(const std::string& role, std::initializer_list<std::string> args = {},
                  const std::map<std::string, std::string>& env = {});

// Puts the calling thread, and every program it starts from then on, in a
// network of its own with only a loopback, so that a fixed port a test
// takes (the sensor's 8110) meets no other test running beside it. Call it
// before the test starts any process. Empty when that worked (or had been
// done), else why not: the test then shares the machine's network.
std::string enter_own_network();

// A fresh private directory, removed with its contents at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Polls `condition` until it holds or the time runs out.
template <class F>
bool eventually(F condition, int timeout_ms = 5000);

// Runs a program that stands beside the test program, through the shell
// with `arguments` as written, in the test's environment, and waits for its
// end: what it printed (both streams) and its exit status (-1 when it did
// not exit normally).
std::pair<std::string, int> run_beside(const std::string& program, const std::string& arguments);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// What the kernel tells of a process (/proc/<pid>/stat): its command (at
// most 15 characters), its state letter and its parent; state 0 when the
// process is not there.
struct ProcessStatus {
    std::string command;
    char state = 0;
    pid_t parent = 0;
};
ProcessStatus process_status(pid_t pid);

// The live child of this process whose command (as the kernel names it,
// at most 15 characters) is `command`; 0 when there is none. Programs this
// process started through another layer (the I/O server that Portlink
// starts beside its caller) are found this way.
pid_t child_process(const std::string& command);

// Starts `argv` as a terminal runs a command: in a process group of its
// own, both its streams into the file `log`, with this process's
// environment less the variables `unset` names (a name ending in '*' stands
// for every name it begins) and with `extra` ("NAME=value") added. The
// process id, -1 when it could not start.
pid_t start_in_own_group(const std::vector<std::string>& argv, const std::string& log,
                         const std::vector<std::string>& unset, const std::vector<std::string>& extra = {});

// The processes whose station (HELM_STATION) is `folder` or lies under it.
std::vector<pid_t> processes_in_stations_under(const std::string& folder);

// Ends every process of this test program's station (what the test
// started, and what that started in turn, whatever its process group) when
// the test program ends without taking the guard down first: killed by a
// time-out, when no destructor runs. A copy of the test program in a role
// of its own waits for that: the socket from here closes unwritten.
class StationGuard {
public:
    StationGuard();
    ~StationGuard();  // the guard stands down, killing nothing
    StationGuard(const StationGuard&) = delete;
    StationGuard& operator=(const StationGuard&) = delete;
    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_socket = -1;  // our end of the socket the guard reads
};

// The main of every test program (helm_testmain): a child role when asked
// for one, else the tests, in a station of their own.
int run_test_program(int argc, char** argv);

}  // namespace helm::test

#include <chrono>
#include <thread>

template <class F>
bool helm::test::eventually(F condition, int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}
