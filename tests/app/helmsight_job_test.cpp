// The README's main job (scripts/helmsight-job, which scripts/run starts
// after the build) as a newcomer runs it without a display: Helmsight
// prints its link states and the heading, and Ctrl-C at the terminal ends
// the job with nothing left behind: no program of the run, no folder.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "helm/test/support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The processes whose station lies under `folder`.
std::vector<pid_t> programs_under(const std::string& folder)
{
    std::vector<pid_t> found;
    const std::string wanted = "HELM_STATION=" + folder + "/";
    DIR* proc = opendir("/proc");
    if (!proc)
        return found;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/environ", std::ios::binary);
        std::string variable;
        while (std::getline(in, variable, '\0'))
            if (variable.rfind(wanted, 0) == 0)
                found.push_back(pid);
    }
    closedir(proc);
    return found;
}

class HelmsightJob : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (pid_t pid : programs_under(m_tmp.path()))
            ::kill(pid, SIGKILL);
        if (m_job > 0) {
            ::kill(-m_job, SIGKILL);
            waitpid(m_job, nullptr, 0);
        }
    }
    // The job in a process group of its own, as a terminal runs a command.
    void start(const std::vector<std::string>& arguments)
    {
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        std::vector<std::string> args = {"/bin/bash", HELM_SOURCE_DIR "/scripts/helmsight-job", bin.string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "HELM_HEADLESS" && name != "DISPLAY" && name != "TMPDIR" && name != "HELM_STATION" &&
                name != "HELM_PORTLINK_INI" && name.rfind("HELM_COM", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("TMPDIR=" + m_tmp.path());
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        ASSERT_EQ(posix_spawn(&m_job, argv[0], &actions, &attributes, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    std::string log() const { return helm::test::read_file(m_log); }

    helm::test::TempDir m_tmp;
    std::string m_log = m_tmp.file("job.log");
    pid_t m_job = 0;
};

// On the pseudo-terminal (over TCP the job's simulator would need the
// sensor's port 8110, which the link tests take).
TEST_F(HelmsightJob, PrintsTheLinkStatesAndTheHeadingAndCtrlCLeavesNothingBehind)
{
    start({});
    ASSERT_TRUE(helm::test::eventually([&] { return log().find("heading: ") != std::string::npos; }, 120000)) << log();
    const std::string shown = log();
    EXPECT_NE(shown.find("state: Connecting...\nstate: Connected\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" \xC2\xB0\n"), std::string::npos) << "the heading in degrees";
    EXPECT_FALSE(programs_under(m_tmp.path()).empty());

    // Ctrl-C at the terminal: the whole foreground group hears it.
    ASSERT_EQ(::kill(-m_job, SIGINT), 0);
    int status = 0;
    ASSERT_TRUE(helm::test::eventually([&] { return waitpid(m_job, &status, WNOHANG) == m_job; }, 60000)) << log();
    m_job = 0;
    EXPECT_TRUE(WIFEXITED(status)) << log();
    EXPECT_TRUE(helm::test::eventually([&] { return programs_under(m_tmp.path()).empty(); }, 10000))
        << "a program of the run is left";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_tmp.path()))
        if (entry.path().filename() != "job.log")
            left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
