// The main job's client: port-records, started as the run script starts it,
// brings up Portserver through Portlink, switches port 1 on at the sensor's
// settings and prints the sentences that arrive; at its end the server
// closes.
#include <atomic>
#include <tuple>
#include <thread>

#include "helm/test/read_only.h"
#include "server_fixture.h"

using namespace helm::portserver::testing;

namespace {

// Fixture for the port-records program; it adds only a way to run that program with a given
// argument string.
class PortRecords : public ServerTest {
protected:
    // The pair is the program's printed output and its exit status, in that order, as the tests
    // unpack it.
    static std::pair<std::string, int> run(const std::string& arguments) { return helm::test::run_beside("port-records", arguments); }
};

// Each reason a port cannot be had is told with its device, and the
// server port-records started is gone when it returns.
TEST_F(PortRecords, TellsWhyThePortFailedAndEndsTheServerItStarted)
{
    helm::test::TempDir dir;
    helm::test::write_file(dir.file("plain"), "");
    helm::test::write_file(dir.file("locked"), "");
    // The file is made read-only so that opening it for the port fails for lack of permission;
    // holds() says whether that took effect.
    helm::test::ReadOnly locked(dir.file("locked"));
    helm::serial::testing::PtyPort held(2);
    ASSERT_TRUE(held.ok());
    // The holder stays open through the whole loop and is closed only at the end, so the pty path
    // stays busy for its case.
    HANDLE holder = OpenCommPort(2, 0, 0);  // another program holds the line
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    struct {
        std::string device;
        const char* told;
    } cases[] = {
        {dir.file("missing"), "no such device"},
        {dir.file("plain"), "not a serial line"},
        {held.path(), "busy: another program holds it"},
        {dir.file("locked"), "no permission"},
    };
    // Each case maps port 3 to one device and runs port-records against it; a failure to get the
    // port ends the run with status 1, unlike the argument errors below, which give 2.
    for (auto& c : cases) {
        if (c.device == dir.file("locked") && !locked.holds())
            continue;  // root on a file system without the immutable flag
        // The last argument 1 overwrites the mapping left by the case before.
        setenv("HELM_COM3", c.device.c_str(), 1);
        const auto [printed, status] = run("--port 3 --seconds 5");
        EXPECT_EQ(status, 1) << printed;
        EXPECT_NE(printed.find("port-records: port 3 (" + c.device + "): " + c.told + "\n"), std::string::npos)
            << printed;
        // Checked after every case, so a server left behind is laid to the device that caused it.
        EXPECT_FALSE(server_running()) << c.device << ": the server it started is still there";
    }
    unsetenv("HELM_COM3");
    CloseHandle(holder);
}

// A relative mapping only draws a warning, and port 3 falls back to its default device; an
// absolute path that does not exist is warned about and the run ends with status 1.
TEST_F(PortRecords, WarnsAboutMappingsItCannotUse)
{
    setenv("HELM_COM3", "ttyUSB0", 1);
    auto [printed, status] = run("--port 3 --seconds 5");
    EXPECT_NE(printed.find("warning: HELM_COM3=ttyUSB0: not an absolute path; port 3 is /dev/ttyS2 instead"),
              std::string::npos) << printed;
    setenv("HELM_COM3", "/dev/no-such-line", 1);
    std::tie(printed, status) = run("--port 3 --seconds 5");
    EXPECT_NE(printed.find("warning: port 3 is mapped to /dev/no-such-line (HELM_COM3), which does not exist"),
              std::string::npos) << printed;
    EXPECT_EQ(status, 1) << printed;
    unsetenv("HELM_COM3");
    EXPECT_FALSE(server_running());
}

TEST_F(PortRecords, PortserverHelpStartsNothingAndAnUnknownWordIsNamed)
{
    auto [help, status] = helm::test::run_beside("Portserver", "--help");
    EXPECT_EQ(status, 0);
    for (const char* word : {"usage: Portserver", "/remote", "/sleep", "/logging", "/synchro", "/rtfd", "HELM_COMn",
                             "HELM_STATION", "HELM_HEADLESS", "DISPLAY"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_FALSE(server_running());
    // Waiting 500 ms as well catches a server that comes up a little after help returns, not just
    // one already running.
    EXPECT_FALSE(helm::test::eventually([] { return server_running(); }, 500));

    std::tie(help, status) = helm::test::run_beside("Portserver", "/remote/slepe");
    // Portserver uses status 2 for an argument it does not know and names that argument in full.
    EXPECT_EQ(status, 2);
    EXPECT_NE(help.find("Portserver: unknown argument '/remote/slepe'"), std::string::npos) << help;
    EXPECT_FALSE(server_running());
}

TEST_F(PortRecords, HelpAndBadArguments)
{
    auto [help, status] = run("--help");
    EXPECT_EQ(status, 0);
    for (const char* word : {"usage: port-records", "--seconds", "HELM_COMn", "HELM_STATION", "HELM_HEADLESS", "DISPLAY"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    EXPECT_FALSE(server_running()) << "help starts nothing";

    struct {
        const char* arguments;
        const char* told;
    } cases[] = {
        {"--bogus", "unknown argument '--bogus'"},
        {"--port 40", "bad value '40' for --port"},
        {"--parity strange", "bad value 'strange' for --parity"},
        {"--seconds", "--seconds wants a value"},
    };
    // Each bad argument must exit with 2, print its reason after the program name and then print
    // the usage text.
    for (auto& c : cases) {
        const auto [printed, code] = run(c.arguments);
        EXPECT_EQ(code, 2) << c.arguments;
        EXPECT_NE(printed.find(std::string("port-records: ") + c.told + "\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("usage: port-records"), std::string::npos) << printed;
    }
    EXPECT_FALSE(server_running());
}

TEST_F(PortRecords, PrintsTheSentencesOfThePort)
{
    char self[MAX_PATH];
    // GetModuleFileName returns the number of characters it wrote, which sets the string's length.
    const std::string program(self, GetModuleFileName(nullptr, self, sizeof self));
    // port-records sits in the same directory as this test program; 2>&1 sends its error output
    // into the same pipe.
    const std::string command =
        program.substr(0, program.find_last_of('/') + 1) + "port-records --port 1 --seconds 6 2>&1";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);

    const std::string line = sentence("KVTRO,1.50,-0.25,0.02");
    std::atomic<bool> done{false};
    // The thread writes the sentence every 100 ms for as long as port-records runs, so sentences
    // still arrive whenever the port comes on.
    std::thread sensor([&] {
        while (!done) {
            m_pty->write(line);
            Sleep(100);
        }
    });
    std::string printed;
    char buffer[512];
    // Reading ends at end of file, when port-records exits after its six seconds.
    while (std::fgets(buffer, sizeof buffer, output))
        printed += buffer;
    done = true;
    sensor.join();
    EXPECT_EQ(pclose(output), 0) << printed;

    EXPECT_NE(printed.find("port 1 on"), std::string::npos) << printed;
    EXPECT_NE(printed.find("port 1  T="), std::string::npos) << printed;
    // The printed line is the sentence less its last two characters.
    EXPECT_NE(printed.find("  " + line.substr(0, line.size() - 2) + "\n"), std::string::npos) << printed;
    const auto settings = m_pty->line();
    // port-records must have set the line to the sensor's settings: 19200 baud, odd parity and two
    // stop bits.
    EXPECT_EQ(settings.baud, 19200u);
    EXPECT_TRUE(settings.odd);
    EXPECT_TRUE(settings.two_stop_bits);
    // The server port-records started must close within 10 s of its end.
    EXPECT_TRUE(helm::test::eventually([] { return !server_running(); }, 10000));
}

}  // namespace
