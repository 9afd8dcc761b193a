// Helmsight as the operator runs it, headless, in the test's own station,
// against the simulated sensor: it starts Portserver, opens the link panel
// on a first run, reconnects by itself from its settings file over a
// serial line or TCP, prints the link states and the heading, asks before
// it closes, and on Yes (or when told to end by a signal) lets the link go
// so that Portserver ends too. The programs are copied into a folder of
// the test's own, as each keeps its settings file beside itself.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "helm/portlink/server_client.h"
#include "helm/portlink/server_interface.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/test/support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char dialog_class[] = "#32770";
constexpr char main_title[] = "Helmsight";
constexpr char link_panel_title[] = "Corvane parameters";

bool server_running() { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr; }

// A line "heading: " with the heading as "%.03f" (one to three digits
// before the point) and the degree sign.
bool has_heading_line(const std::string& out)
{
    const std::string head = "heading: ", tail = " \xC2\xB0\n";
    const auto digits = [](const std::string& text, size_t at, size_t count) {
        return at + count <= text.size() &&
               std::all_of(text.begin() + at, text.begin() + at + count, [](char c) { return c >= '0' && c <= '9'; });
    };
    for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
        size_t point = at + head.size();
        while (point < out.size() && point - (at + head.size()) < 4 && out[point] >= '0' && out[point] <= '9')
            ++point;
        const size_t whole = point - (at + head.size());
        if (whole >= 1 && whole <= 3 && point < out.size() && out[point] == '.' && digits(out, point + 1, 3) &&
            out.compare(point + 4, tail.size(), tail) == 0)
            return true;
    }
    return false;
}

class HelmsightProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        m_folder = m_dir.file("program");
        fs::create_directory(m_folder);
        for (const char* program : {"Helmsight", "Portserver"})
            fs::copy_file(bin / program, fs::path(m_folder) / program);
        // The controls it registers from beside itself: the list and what it names.
        fs::copy_file(bin / "plugins.list", fs::path(m_folder) / "plugins.list");
        std::ifstream list(bin / "plugins.list");
        for (std::string file; std::getline(list, file);)
            if (!file.empty() && file[0] != '#')
                fs::create_symlink(bin / file, fs::path(m_folder) / file);
        setenv("HELM_PORTLINK_INI", m_dir.file("Portserver.ini").c_str(), 1);
        unsetenv("DISPLAY");
    }
    void TearDown() override
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (server_running()) {
            F_StopServer();
            helm::test::eventually([] { return !server_running(); }, 5000);
        }
        // A server that would not close is not left behind.
        if (pid_t server = program_pid("Portserver"))
            ::kill(server, SIGKILL);
        m_sim.stop();
    }

    void start_sensor_on_pty()
    {
        ASSERT_TRUE(m_sim.start({"--pty", "--model", "TALV4", "--period", "100"}));
        setenv("HELM_COM1", m_sim.where().c_str(), 1);
    }
    void start_sensor_on_tcp() { ASSERT_TRUE(m_sim.start_on_tcp({"--tcp", "8110", "--model", "TALV4"}, 90000)); }

    std::string ini_path() const { return m_folder + "/Helmsight.ini"; }
    std::string ini() const { return helm::test::read_file(ini_path()); }

    // The program, in its folder, its output apart for each run; `with_operator`
    // false: no one answers its message boxes (they are written to its
    // standard error).
    void start_helmsight(bool with_operator = true)
    {
        m_out = m_dir.file("out" + std::to_string(++m_runs) + ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_out + ".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (with_operator || std::string(*e).rfind("HELM_HEADLESS=", 0) != 0)
                env.push_back(*e);
        env.push_back(nullptr);
        const std::string program = m_folder + "/Helmsight";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit code, -1 while it runs on past the time.
    int exit_code(int timeout_ms = 30000)
    {
        int status = 0;
        if (!helm::test::eventually([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeout_ms))
            return -1;
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int end_by_signal(int signal)
    {
        ::kill(m_pid, signal);
        return exit_code();
    }

    std::string output() const { return helm::test::read_file(m_out); }
    std::string errors() const { return helm::test::read_file(m_out + ".err"); }
    bool printed(const std::string& text, int timeout_ms = 30000)
    {
        return helm::test::eventually([&] { return output().find(text) != std::string::npos; }, timeout_ms);
    }
    static HWND find(const char* class_name, const char* title, int timeout_ms = 30000)
    {
        HWND found = nullptr;
        helm::test::eventually([&] { return (found = FindWindow(class_name, title)) != nullptr; }, timeout_ms);
        return found;
    }
    // The message box the main window opened: the other window of its
    // class and caption.
    static HWND other_than(HWND main)
    {
        for (HWND w = FindWindowEx(nullptr, nullptr, dialog_class, main_title); w;
             w = FindWindowEx(nullptr, w, dialog_class, main_title))
            if (w != main)
                return w;
        return nullptr;
    }
    static HWND question_of(HWND main, int timeout_ms = 30000)
    {
        HWND box = nullptr;
        helm::test::eventually([&] { return (box = other_than(main)) != nullptr; }, timeout_ms);
        return box;
    }
    // The process that runs the copy of `program` in the test's folder; 0
    // when none does.
    pid_t program_pid(const std::string& program) const
    {
        const std::string wanted = m_folder + "/" + program;
        pid_t found = 0;
        if (DIR* proc = opendir("/proc")) {
            while (dirent* entry = readdir(proc)) {
                const pid_t pid = std::atoi(entry->d_name);
                std::error_code ignored;
                if (pid > 0 && fs::read_symlink("/proc/" + std::string(entry->d_name) + "/exe", ignored) == wanted)
                    found = pid;
            }
            closedir(proc);
        }
        return found;
    }
    bool server_ended(int timeout_ms = 30000)
    {
        return helm::test::eventually([&] { return !server_running() && program_pid("Portserver") == 0; },
                                      timeout_ms);
    }

    helm::test::TempDir m_dir;
    helm::sensorlink::testing::SimulatorProcess m_sim;
    std::string m_folder, m_out;
    pid_t m_pid = 0;
    int m_runs = 0;
};

// A first run: Portserver started from beside Helmsight, the link panel
// open, no link tried; the close question (no one to answer it, so it is
// written out and the program stays); a signal ends it as a Yes would.
TEST_F(HelmsightProgram, FirstRunStartsTheServerOpensTheLinkPanelAndAsksBeforeClosing)
{
    start_sensor_on_pty();
    start_helmsight(false);
    ASSERT_TRUE(printed("state: Disconnected\n")) << output() << errors();
    ASSERT_NE(find(dialog_class, link_panel_title), nullptr) << output() << errors();
    EXPECT_TRUE(server_running());
    EXPECT_NE(program_pid("Portserver"), 0) << "the server beside the program";

    HWND main = find(dialog_class, main_title);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(PostMessage(main, WM_CLOSE, 0, 0));
    ASSERT_TRUE(helm::test::eventually([&] { return errors().find("with no operator: Exit Corvane ?") != std::string::npos; }))
        << errors();
    EXPECT_EQ(exit_code(500), -1) << "no Yes, no end";
    EXPECT_EQ(output().find("Connecting"), std::string::npos) << output();

    EXPECT_EQ(end_by_signal(SIGINT), 0) << errors();
    EXPECT_TRUE(server_ended());
    EXPECT_GT(ini().find("MainWndPosition="), ini().find("[Window State]")) << ini();
}

struct LinkCase {
    const char* name;
    const char* type;  // "CnxType"
    const char* settings;
    bool tcp;
};

class HelmsightLink : public HelmsightProgram, public ::testing::WithParamInterface<LinkCase> {};

// The stored link is made again by itself: "Connecting..." then
// "Connected", the model loaded, the heading as the main viewer shows it.
// The close question answered No, then Yes: the link is let go, the
// program ends with 0 and so does Portserver; the placement is kept.
// Started again, it reconnects from the settings it wrote.
TEST_P(HelmsightLink, ReconnectsFromItsSettingsShowsTheHeadingAndClosesOnYes)
{
    if (GetParam().tcp)
        start_sensor_on_tcp();
    else
        start_sensor_on_pty();
    helm::test::write_file(ini_path(), GetParam().settings);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        start_helmsight();
        ASSERT_TRUE(printed("state: Connected\n")) << output() << errors();
        ASSERT_TRUE(printed("state: Loading...\n")) << output();
        // The load ends: connected again, the headings going on.
        ASSERT_TRUE(helm::test::eventually([&] {
            const std::string out = output();
            const size_t loading = out.find("state: Loading...\n");
            return out.find("state: Connected\n", loading) != std::string::npos;
        }, 100000)) << output();
        const std::string out = output();
        EXPECT_EQ(out.find("state: Disconnected\nstate: Connecting...\nstate: Connected\n"), 0u) << out;
        EXPECT_TRUE(has_heading_line(out)) << out;
        EXPECT_EQ(FindWindow(dialog_class, link_panel_title), nullptr) << "a link made opens no panel";

        HWND main = find(dialog_class, main_title);
        ASSERT_NE(main, nullptr);
        if (run == 1) {
            ASSERT_TRUE(PostMessage(main, WM_CLOSE, 0, 0));
            HWND box = question_of(main);
            ASSERT_NE(box, nullptr) << "the close question";
            ASSERT_TRUE(PostMessage(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0));
            ASSERT_TRUE(helm::test::eventually([&] { return other_than(main) == nullptr; }));
            const size_t lines = output().size();
            ASSERT_TRUE(helm::test::eventually([&] { return output().size() > lines; }, 10000)) << "it runs on";
            EXPECT_EQ(exit_code(0), -1);

            ASSERT_TRUE(PostMessage(main, WM_CLOSE, 0, 0));
            box = question_of(main);
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(PostMessage(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0));
            EXPECT_EQ(exit_code(), 0) << errors();
        } else {
            EXPECT_EQ(end_by_signal(SIGTERM), 0) << errors();
        }
        EXPECT_TRUE(server_ended()) << "Portserver ends with its last client";
        const std::string settings = ini();
        EXPECT_NE(settings.find(std::string("CnxType=") + GetParam().type + "\r\n"), std::string::npos) << settings;
        EXPECT_GT(settings.find("MainWndPosition="), settings.find("[Window State]")) << settings;
    }
}

// Killed outright, the program cannot let go of its port: the server sees
// its death and switches the port off, so the next start takes it again.
TEST_P(HelmsightLink, KilledOutrightItLeavesItsPortForTheNextStart)
{
    if (GetParam().tcp)
        start_sensor_on_tcp();
    else
        start_sensor_on_pty();
    helm::test::write_file(ini_path(), GetParam().settings);
    const int port = GetParam().tcp ? 33 : 1;
    start_helmsight();
    ASSERT_TRUE(printed("state: Connected\n")) << output() << errors();
    ASSERT_EQ(F_GetPortOnOff(port), 1);
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
    EXPECT_TRUE(helm::test::eventually([&] { return F_GetPortOnOff(port) == 0; }, 30000)) << "the port stays on";

    start_helmsight();
    ASSERT_TRUE(helm::test::eventually([&] { return has_heading_line(output()); }, 100000)) << output() << errors();
    EXPECT_EQ(output().find("state: Disconnected\nstate: Connecting...\nstate: Connected\n"), 0u) << output();
    EXPECT_EQ(end_by_signal(SIGTERM), 0) << errors();
    EXPECT_TRUE(server_ended());
}

INSTANTIATE_TEST_SUITE_P(
    Links, HelmsightLink,
    ::testing::Values(LinkCase{"SerialOnAPty", "1", "[Parameters]\r\nCnxType=1\r\nCnxHandle=1\r\n",
                               false},
                      LinkCase{"Tcp8110", "2",
                               "[Parameters]\r\nCnxType=2\r\nCnxHandle=33\r\nCnxIpAddrField0=127\r\n"
                               "CnxIpAddrField1=0\r\nCnxIpAddrField2=0\r\nCnxIpAddrField3=1\r\n",
                               true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
