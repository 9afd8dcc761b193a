// The README's main job (scripts/helmsight-job, which scripts/run starts
// after the build) as a newcomer runs it without a display: Helmsight
// prints its link states and the heading, and Ctrl-C at the terminal ends
// the job with nothing left behind: no program of the run, no folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helm/test/support.h"

namespace {

namespace fs = std::filesystem;

class HelmsightJob : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (pid_t pid : helm::test::processes_in_stations_under(m_tmp.path()))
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
        m_job = helm::test::start_in_own_group(
            args, m_log,
            {"HELM_HEADLESS", "DISPLAY", "TMPDIR", "HELM_STATION", "HELM_PORTLINK_INI", "HELM_COM*"},
            {"TMPDIR=" + m_tmp.path()});
        ASSERT_GT(m_job, 0);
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
    EXPECT_FALSE(helm::test::processes_in_stations_under(m_tmp.path()).empty());

    // Ctrl-C at the terminal: the whole foreground group hears it.
    ASSERT_EQ(::kill(-m_job, SIGINT), 0);
    int status = 0;
    ASSERT_TRUE(helm::test::eventually([&] { return waitpid(m_job, &status, WNOHANG) == m_job; }, 60000)) << log();
    m_job = 0;
    EXPECT_TRUE(WIFEXITED(status)) << log();
    EXPECT_TRUE(helm::test::eventually(
        [&] { return helm::test::processes_in_stations_under(m_tmp.path()).empty(); }, 10000))
        << "a program of the run is left";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_tmp.path()))
        if (entry.path().filename() != "job.log")
            left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
