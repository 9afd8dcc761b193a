// The suite as a user has it: installed from this build into a folder of
// the test's own (`cmake --install`), its programs started from there in
// the test's station, each with its own output file, and the processes it
// started itself (Portserver, started by Helmsight) found by their file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "helm/test/support.h"

namespace helm::e2e {

namespace fs = std::filesystem;

// Runs a shell command line and waits for it: what it printed (both
// streams) and its exit status (-1 when it did not exit normally).
inline std::pair<std::string, int> shell(const std::string& command)
{
    FILE* output = popen((command + " 2>&1").c_str(), "r");
    if (!output)
        return {"", -1};
    std::string printed;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, output))
        printed += buffer;
    const int status = pclose(output);
    return {printed, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// A program of the installed suite, started with its output (both streams)
// in a file.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { kill(); }

    // `env` entries replace or add variables; an empty value removes one.
    bool start(const std::string& file, const std::vector<std::string>& args, const std::string& work_dir,
               const std::string& output, const std::map<std::string, std::string>& env = {})
    {
        m_output = output;
        std::vector<std::string> variables = helm::test::environment_with(env);
        std::vector<std::string> words = {file};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv = helm::test::c_strings(words), envp = helm::test::c_strings(variables);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
        const bool spawned = posix_spawn(&m_pid, file.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned)
            m_pid = -1;
        return spawned;
    }

    pid_t pid() const { return m_pid; }
    std::string output() const { return helm::test::read_file(m_output); }
    bool printed(const std::string& text, int timeout_ms) const
    {
        return helm::test::eventually([&] { return output().find(text) != std::string::npos; }, timeout_ms);
    }

    // Waits for the end: the exit code, 128 + signal when killed, -1 on
    // time-out (it keeps running).
    int wait(int timeout_ms)
    {
        if (m_pid <= 0)
            return m_status;
        int status = 0;
        if (!helm::test::eventually([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeout_ms))
            return -1;
        m_pid = -1;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        return m_status;
    }
    // Asks it to end (SIGTERM), and kills it when it has not within 5 s.
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (wait(5000) == -1 && m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait(5000);
        }
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
    std::string m_output;
};

// The live processes that run `file` (an absolute path).
inline std::vector<pid_t> processes_running(const std::string& file)
{
    std::vector<pid_t> found;
    const auto options = fs::directory_options::skip_permission_denied;
    for (const auto& entry : fs::directory_iterator("/proc", options)) {
        const pid_t pid = std::atoi(entry.path().filename().c_str());
        if (pid <= 0)
            continue;
        std::error_code error;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", error);
        if (error || exe != file)
            continue;
        const std::string stat = helm::test::read_file(entry.path().string() + "/stat");
        const size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z')
            found.push_back(pid);
    }
    return found;
}

// Ends processes the suite started for the test (by their PID), SIGTERM
// first; true when none is left.
inline bool end_processes_running(const std::string& file)
{
    for (pid_t pid : processes_running(file))
        ::kill(pid, SIGTERM);
    if (helm::test::eventually([&] { return processes_running(file).empty(); }, 10000))
        return true;
    for (pid_t pid : processes_running(file))
        ::kill(pid, SIGKILL);
    helm::test::eventually([&] { return processes_running(file).empty(); }, 10000);
    return false;
}

// This build installed into a private folder, removed at the end.
class InstalledSuite {
public:
    // Runs `cmake --install` of this build into the folder; false with the
    // installer's output in why() when it fails.
    bool install()
    {
        const auto [printed, status] = shell(std::string("'") + HELM_CMAKE_COMMAND + "' --install '" +
                                             HELM_BUILD_DIR + "' --prefix '" + m_folder.path() + "'");
        m_why = printed;
        return status == 0;
    }
    const std::string& why() const { return m_why; }
    const std::string& folder() const { return m_folder.path(); }
    std::string file(const std::string& name) const { return m_folder.file(name); }

private:
    helm::test::TempDir m_folder;
    std::string m_why;
};

}  // namespace helm::e2e
