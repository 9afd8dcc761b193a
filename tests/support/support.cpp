/*
 * Helpers shared by the test programs: child processes are this same program started again with
 * "--helm-child <role>", and run_test_program either runs the named role or sets up a station and
 * runs the tests. Roles are registered by static ChildRole objects before main runs. A station is
 * a temporary folder whose path every process of the test program carries in HELM_STATION, so
 * /proc scans can find them all, and a guard process ends those processes if the test program goes
 * away. Other helpers start programs beside this one, read /proc entries and files, and move the
 * program into a network namespace of its own.
 */
#include "helm/test/support.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace helm::test {
namespace {

// A function-local table, so ChildRole objects in other files can register roles during static
// initialisation in any order.
std::map<std::string, ChildMain>& roles()
{
    static std::map<std::string, ChildMain> table;
    return table;
}

std::string self_path()
{
    char buf[4096];
    // readlink does not end the path with a zero; the size less one leaves room for the one set
    // below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        throw std::runtime_error("cannot read /proc/self/exe");
    buf[n] = 0;
    return buf;
}

}  // namespace

// A second role with the same name replaces the first.
ChildRole::ChildRole(const char* name, ChildMain main) { roles()[name] = main; }

// The child this object held is killed and reaped before it takes the other's; the other is left
// holding no child.
Child& Child::operator=(Child&& other) noexcept
{
    if (this != &other) {
        kill();
        m_pid = other.m_pid;
        other.m_pid = -1;
    }
    return *this;
}

Child::~Child() { kill(); }

// Polls every millisecond; returns the exit code, 128 plus the signal for a killed child (SIGKILL,
// 9, gives 137), or -1. On a timeout the child is kept and can be waited for again.
int Child::wait(int timeout_ms)
{
    if (m_pid <= 0)
        return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            if (WIFSIGNALED(status))
                return 128 + WTERMSIG(status);
            return -1;
        }
        // The pid can no longer be waited for, so the object stops holding it.
        if (r < 0) {
            m_pid = -1;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= end)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void Child::kill()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        // The blocking wait reaps the killed child, so it does not stay behind as a zombie.
        int status;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

// An empty value removes the variable: {"HOME", ""} drops HOME. The map sorts the entries by name,
// and entries without '=' are dropped.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes)
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq)
            vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [name, value] : changes) {
        if (value.empty())
            vars.erase(name);
        else
            vars[name] = value;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : vars)
        entries.push_back(name + "=" + value);
    return entries;
}

// The pointers point into `texts`, which must stay unchanged while they are used; the final null
// ends an argv or envp array.
std::vector<char*> c_strings(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

Child spawn_child(const std::string& role, std::initializer_list<std::string> args,
                  const std::map<std::string, std::string>& env)
{
    // run_test_program sees the flag and the role and runs that role with the remaining arguments.
    std::vector<std::string> argv_s{self_path(), "--helm-child", role};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv = c_strings(argv_s);
    std::vector<std::string> env_s = environment_with(env);
    std::vector<char*> envp = c_strings(env_s);

    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("posix_spawn failed");
    return Child(pid);
}

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place and creates the folder, so two test programs never
    // share one.
    std::string tmpl = (std::filesystem::temp_directory_path() / "helm-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::pair<std::string, int> run_beside(const std::string& program, const std::string& arguments)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    // The line goes through the shell, so the arguments are split and expanded by it; stderr joins
    // the captured output. A child ended by a signal gives -1.
    const std::string command = path.substr(0, path.find_last_of('/') + 1) + program + " " + arguments + " 2>&1";
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return {"", -1};
    std::string printed;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, output))
        printed += buffer;
    const int status = pclose(output);
    return {printed, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

ProcessStatus process_status(pid_t pid)
{
    // "pid (command) state parent ...": the command may hold blanks and
    // parentheses, so it runs from the first '(' to the last ')'.
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    // A missing or unreadable stat file, as for a process that has ended, gives a default
    // ProcessStatus. Example: "123 (a (b)) S 1 ..." gives command "a (b)", state S, parent 1.
    ProcessStatus status;
    int parent = 0;
    if (open == std::string::npos || close == std::string::npos || close < open ||
        std::sscanf(stat.c_str() + close + 1, " %c %d", &status.state, &parent) != 2)
        return {};
    status.command = stat.substr(open + 1, close - open - 1);
    status.parent = parent;
    return status;
}

pid_t child_process(const std::string& command)
{
    // If several match, the last one found in the /proc listing is returned; 0 means none.
    // Zombies, and entries that could not be read (state 0), are skipped.
    pid_t found = 0;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", options)) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0)
            continue;
        const ProcessStatus status = process_status(pid);
        if (status.command == command && status.parent == getpid() && status.state != 0 && status.state != 'Z')
            found = pid;
    }
    return found;
}

pid_t start_in_own_group(const std::vector<std::string>& argv, const std::string& log,
                         const std::vector<std::string>& unset, const std::vector<std::string>& extra)
{
    // A name ending in '*' matches by prefix: "HELM_*" unsets HELM_STATION and HELM_HEADLESS;
    // other names must match exactly.
    const auto unset_here = [&](const std::string& name) {
        for (const std::string& u : unset)
            if (u == name || (!u.empty() && u.back() == '*' && name.rfind(u.substr(0, u.size() - 1), 0) == 0))
                return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!unset_here(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    // The extra entries come after the kept ones, so a name that is also kept appears twice.
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<std::string> args = argv;
    std::vector<char*> argp = c_strings(args), envp = c_strings(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log is truncated and receives both stdout and stderr.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new process group, so a signal sent to that group
    // reaches it and whatever it starts.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // An empty argv gives -1 without spawning anything.
    if (argp[0] == nullptr || posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

std::vector<pid_t> processes_in_stations_under(const std::string& folder)
{
    // Matching with the added '/' keeps station "/tmp/a" from matching "/tmp/ab" while still
    // matching "/tmp/a/x".
    const std::string exact = "HELM_STATION=" + folder, under = exact + "/";
    std::vector<pid_t> found;
    const auto options = std::filesystem::directory_options::skip_permission_denied;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", options)) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0)
            continue;
        // An environ that cannot be read comes back empty, and that process is skipped.
        const std::string environment = read_file(entry.path().string() + "/environ");
        for (size_t at = 0; at < environment.size();) {
            size_t end = environment.find('\0', at);
            if (end == std::string::npos)
                end = environment.size();
            const std::string variable = environment.substr(at, end - at);
            if (variable == exact || variable.rfind(under, 0) == 0) {
                found.push_back(pid);
                break;
            }
            at = end + 1;
        }
    }
    return found;
}

namespace {

// The station guard's role: its standard input is a socket from the test
// program. A byte there stands it down; the end of the stream (the test
// program gone) ends every other process of the station, SIGTERM first,
// SIGKILL for those still there after 5 s.
int guard_station(const std::vector<std::string>&)
{
    const char* station = std::getenv("HELM_STATION");
    char byte = 0;
    ssize_t n;
    // Reads interrupted by a signal are retried. Any other result than one byte (end of stream or
    // an error) goes on to end the station's other processes.
    do
        n = read(STDIN_FILENO, &byte, 1);
    while (n < 0 && errno == EINTR);
    if (n == 1 || !station || !*station)
        return 0;
    // Each call scans /proc again, leaving out the guard itself, which also carries HELM_STATION.
    const auto others = [folder = std::string(station)] {
        std::vector<pid_t> found = processes_in_stations_under(folder);
        std::erase(found, getpid());
        return found;
    };
    for (pid_t pid : others())
        ::kill(pid, SIGTERM);
    if (!eventually([&] { return others().empty(); }, 5000)) {
        for (pid_t pid : others())
            ::kill(pid, SIGKILL);
    }
    // Gone at once: a guard counts as one of the station's processes until
    // it ends, and a program's exit handlers (its station's threads, a
    // sanitizer build's leak check) have nothing to tidy here but take time.
    _exit(0);
}
// Registered at static initialisation, before run_test_program looks the role up.
const ChildRole guard_role("station-guard", guard_station);

}  // namespace

StationGuard::StationGuard()
{
    int ends[2];
    // SOCK_CLOEXEC keeps other programs the test starts from inheriting the test's end, so that
    // end closes when the test program dies. The dup2 onto the guard's stdin clears the flag on
    // that copy.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    std::string self = self_path(), flag = "--helm-child", role = "station-guard";
    char* argv[] = {self.data(), flag.data(), role.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // Nothing else of the test program's is kept open by the guard.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (posix_spawn(&m_pid, self.c_str(), &actions, nullptr, argv, environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The guard now holds the only copy of this end.
    close(ends[0]);
    if (m_pid > 0)
        m_socket = ends[1];
    else
        close(ends[1]);
}

StationGuard::~StationGuard()
{
    if (m_socket >= 0) {
        const char stand_down = 0;
        // The byte stands the guard down; MSG_NOSIGNAL avoids a SIGPIPE if the guard has already
        // ended. The wait below then reaps it.
        [[maybe_unused]] const ssize_t n = send(m_socket, &stand_down, 1, MSG_NOSIGNAL);
        close(m_socket);
    }
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

// Every test program gets a station of its own, unless it is a child, which
// joins its parent's station (or the one the parent chose for it). Tests
// run headless even with a display at hand (HELM_HEADLESS=0 shows them);
// the live display's tests open their own.
int run_test_program(int argc, char** argv)
{
    // A child role's code runs here in place of the tests; an unknown role exits with 99.
    if (argc >= 3 && std::strcmp(argv[1], "--helm-child") == 0) {
        auto it = roles().find(argv[2]);
        if (it == roles().end()) {
            std::fprintf(stderr, "unknown child role %s\n", argv[2]);
            return 99;
        }
        std::vector<std::string> args(argv + 3, argv + argc);
        return it->second(args);
    }
    // The station folder lives until the tests have run and is then removed.
    TempDir station;
    // Processes started from here inherit this variable; the child branch above returns before
    // reaching it, so a child keeps the station it was given.
    setenv("HELM_STATION", station.path().c_str(), 1);
    // The 0 keeps any value the caller has already set.
    setenv("HELM_HEADLESS", "1", 0);
    // No test, nor any program it starts, sets the machine's clock: the
    // times go to this file (always, whatever the caller's environment).
    setenv("HELM_CLOCK_LOG", station.file("clock.log").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

std::string enter_own_network()
{
    // Once entering has fully succeeded, later calls do nothing. A failed attempt leaves the flag
    // false, so the next call tries again.
    static bool entered = false;
    if (entered)
        return {};
    // Programs started after this inherit the new namespace.
    if (::unshare(CLONE_NEWNET) != 0)
        return std::string("no network of its own: ") + std::strerror(errno);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    // A new network namespace starts with its loopback down; its flags are read, IFF_UP is added,
    // and they are written back.
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
    if (fd >= 0)
        ::close(fd);
    entered = up;
    return up ? std::string() : std::string("its loopback stays down");
}

}  // namespace helm::test
