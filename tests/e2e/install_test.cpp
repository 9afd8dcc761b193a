// The suite installed into one folder and run from there: every program,
// library, plug-in and the plug-in list land in it, each program finds its
// libraries there and nowhere else, and Helmsight, started from the folder
// with its INI file beside it, registers the plug-ins at its first start,
// starts the installed Portserver and links to the simulated sensor.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helm/com/registry.h"
#include "helm/sensorlink/testing/simulator_process.h"
#include "helm/test/support.h"
#include "installed_suite.h"

namespace {

namespace fs = std::filesystem;
using helm::e2e::InstalledSuite;
using helm::e2e::Program;

bool is_elf(const fs::path& file)
{
    return helm::test::read_file(file.string()).compare(0, 4, "\x7f" "ELF") == 0;
}

TEST(Install, PutsTheWholeSuiteInOneFolderWhereEachProgramFindsItsLibraries)
{
    InstalledSuite suite;
    ASSERT_TRUE(suite.install()) << suite.why();

    for (const char* name : {"Helmsight", "Portserver", "port-records", "talvor-sim", "helm_regsvr", "show-dialog",
                             "libhelm_user.so", "libhelm_display.so", "libhelm_dialogs.so", "libhelm_sensorlink.so",
                             "libhelm_portlink.so", "libhelm_setupdesk.so", "libhelm_app.so", "plugins.list"})
        EXPECT_TRUE(fs::exists(suite.file(name))) << name;
    // Every listed plug-in is there, among them the controls Helmsight's dialogs host.
    const std::string list = helm::test::read_file(suite.file("plugins.list"));
    for (const char* plugin : {"libhelm_valuegrid.so", "libhelm_journalview.so", "libhelm_atthead_gauge.so",
                               "libhelm_gaugebase.so", "libhelm_compass3d.so"})
        EXPECT_NE(list.find(plugin), std::string::npos) << list;
    size_t listed = 0;
    for (size_t at = 0, end; at < list.size(); at = end + 1) {
        end = list.find('\n', at);
        const std::string name = list.substr(at, end - at);
        if (!name.empty() && name[0] != '#') {
            ++listed;
            EXPECT_TRUE(fs::exists(suite.file(name))) << name;
        }
    }
    EXPECT_GE(listed, 9u);
    // Nothing of the tests is installed.
    for (const auto& entry : fs::directory_iterator(suite.folder()))
        EXPECT_EQ(entry.path().filename().string().find("test"), std::string::npos) << entry.path();

    // Each program and library finds every library it needs (in the folder,
    // or the system's), without the build's folder on any path.
    size_t binaries = 0;
    for (const auto& entry : fs::directory_iterator(suite.folder())) {
        if (!entry.is_regular_file() || !is_elf(entry.path()))
            continue;
        ++binaries;
        const auto [printed, status] =
            helm::e2e::shell("env -u LD_LIBRARY_PATH ldd '" + entry.path().string() + "'");
        EXPECT_EQ(status, 0) << printed;
        EXPECT_EQ(printed.find("not found"), std::string::npos) << entry.path() << "\n" << printed;
        EXPECT_EQ(printed.find(HELM_BUILD_DIR), std::string::npos) << entry.path() << "\n" << printed;
    }
    EXPECT_GE(binaries, 30u);
    const auto [help, status] = helm::e2e::shell("'" + suite.file("Portserver") + "' --help");
    EXPECT_EQ(status, 0) << help;
}

TEST(Install, HelmsightRunsFromTheFolderRegistersItsPlugInsAndLinksToTheSensor)
{
    const helm::test::StationGuard guard;  // what it starts ends with the test program
    InstalledSuite suite;
    ASSERT_TRUE(suite.install()) << suite.why();
    helm::test::TempDir work, logs;

    // The sensor on a terminal that the installed Portserver opens as COM1.
    helm::sensorlink::testing::SimulatorProcess sim;
    ASSERT_TRUE(sim.start({"--pty", "--model", "TALV4", "--period", "100"}, suite.file("talvor-sim")));
    helm::test::write_file(suite.file("Helmsight.ini"), "[Parameters]\r\nCnxType=1\r\nCnxHandle=1\r\n");

    const std::map<std::string, std::string> env = {
        {"HELM_COM1", sim.where()}, {"DISPLAY", ""}, {"HELM_PORTLINK_INI", ""}, {"LD_LIBRARY_PATH", ""}};
    ASSERT_TRUE(helm::com::registered_classes().empty());
    const std::string portserver = suite.file("Portserver");
    {
        Program helmsight;
        ASSERT_TRUE(helmsight.start(suite.file("Helmsight"), {}, work.path(), logs.file("helmsight.txt"), env));
        EXPECT_TRUE(helmsight.printed("state: Connecting...\n", 60000)) << helmsight.output();
        // The installed server, started by Helmsight beside itself, with its settings beside it.
        EXPECT_TRUE(helm::test::eventually([&] { return !helm::e2e::processes_running(portserver).empty(); }, 30000));
        EXPECT_TRUE(helm::test::eventually([&] { return fs::exists(suite.file("Portserver.ini")); }, 30000));
        EXPECT_TRUE(helmsight.printed("state: Connected\n", 60000)) << helmsight.output();
        EXPECT_TRUE(helmsight.printed("heading: ", 30000)) << helmsight.output();

        // The controls, registered at the first start from the installed files.
        const auto classes = helm::com::registered_classes();
        EXPECT_GE(classes.size(), 9u);
        for (const auto& entry : classes)
            EXPECT_EQ(fs::path(entry.file).parent_path(), fs::canonical(suite.folder())) << entry.file;

        // The program's folders, made in its working directory.
        for (const char* folder : {"ReplayFile", "DebugFile", "LogFile", "SettingsFile", "DataRecord"})
            EXPECT_TRUE(fs::is_directory(work.file(folder))) << folder;
    }
    EXPECT_TRUE(helm::e2e::end_processes_running(portserver)) << "Portserver did not end on SIGTERM";
}

}  // namespace
