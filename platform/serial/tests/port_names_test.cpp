/*
 * These tests check how COM port names and numbers map to device paths and how those paths are
 * judged. port_name and port_number convert between "COMn" and n, and accept only 1..32.
 * resolve_device_path picks an absolute path from the HELM_COMn variable, then from the map file's
 * text, then falls back to /dev/ttyS(n-1). choose_device returns the same path along with where it
 * came from and which entries were rejected and why. probe_device, list_ports and device_path are
 * checked against real pseudo-terminals, files and a directory.
 */
#include "helm/serial/port_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "helm/kernel/objects.h"
#include "helm/serial/comm.h"
#include "helm/serial/pty_port.h"
#include "helm/test/read_only.h"
#include "helm/test/support.h"

namespace {

TEST(PortNames, NamesAndNumbers)
{
    EXPECT_EQ(helm::serial::port_name(1), "COM1");
    EXPECT_EQ(helm::serial::port_name(32), "COM32");
    // Outside 1..32, port_name returns an empty string rather than a name.
    EXPECT_EQ(helm::serial::port_name(0), "");
    EXPECT_EQ(helm::serial::port_name(33), "");
    struct {
        const char* name;
        int port;
    } cases[] = {{"COM1", 1},  {"com7", 7},  {"COM32", 32}, {"COM12:", 12}, {"\\\\.\\COM20", 20},
                 {"COM0", 0},  {"COM33", 0}, {"COM03", 0},  {"COM", 0},     {"COMX", 0},
                 {"LPT1", 0},  {"COM1x", 0}, {"", 0},       {"COM123", 0},  {" COM1", 0}};
    // "com7" shows that case is ignored. A trailing colon and a leading "\\.\" are accepted. A
    // leading zero, a third digit, a leading space, a trailing character, or an out-of-range
    // number gives 0.
    for (auto& c : cases)
        EXPECT_EQ(helm::serial::port_number(c.name), c.port) << c.name;
}

TEST(PortNames, EnvironmentThenMapFileThenDefault)
{
    // The map mixes CRLF and LF line endings, comment lines starting with '#' and ';', spaces
    // around key and value, a lower-case key, a relative path, a line without '=', a key given
    // twice, and a port above 32.
    const char* map = "# ports of this bench\r\n"
                      "COM2=/dev/ttyUSB0\r\n"
                      "  com3 = /dev/serial/by-id/gps  \n"
                      "; COM4=/dev/commented\n"
                      "COM5=relative/path\n"
                      "COM6\n"
                      "COM7=/dev/first\n"
                      "COM7=/dev/second\n"
                      "COM40=/dev/out_of_range\n";
    // An absolute HELM_COMn value wins, as port 2 with "/dev/pts/9" shows. A relative one is
    // ignored. A relative map entry or one without '=' falls back to the default, for example COM5
    // gives /dev/ttyS4. Of the two COM7 lines, the later one is used. Ports 0 and 33 give "" even
    // with a variable set.
    struct {
        int port;
        const char* env;
        const char* path;
    } cases[] = {
        {1, nullptr, "/dev/ttyS0"},
        {2, nullptr, "/dev/ttyUSB0"},
        {2, "/dev/pts/9", "/dev/pts/9"},
        {2, "not/absolute", "/dev/ttyUSB0"},
        {3, nullptr, "/dev/serial/by-id/gps"},
        {4, nullptr, "/dev/ttyS3"},
        {5, nullptr, "/dev/ttyS4"},
        {6, nullptr, "/dev/ttyS5"},
        {7, nullptr, "/dev/second"},
        {32, nullptr, "/dev/ttyS31"},
        {0, "/dev/pts/1", ""},
        {33, nullptr, ""},
    };
    for (auto& c : cases)
        EXPECT_EQ(helm::serial::resolve_device_path(c.port, c.env, map), c.path) << c.port;

    std::string too_long = "/" + std::string(1100, 'a');
    // A 1101-character path is refused in both the variable and the map, so port 8 falls back to
    // /dev/ttyS7.
    EXPECT_EQ(helm::serial::resolve_device_path(8, too_long.c_str(), "COM8=" + too_long), "/dev/ttyS7");
    // The explicit length 13 keeps the embedded NUL in the map text. That entry is refused and
    // port 9 gets /dev/ttyS8.
    EXPECT_EQ(helm::serial::resolve_device_path(9, nullptr, std::string("COM9=/dev/a\0b", 13)), "/dev/ttyS8");
}

TEST(PortNames, TheChoiceSaysWhereThePathCameFromAndWhatWasSkipped)
{
    // The source is "default", the variable's name such as HELM_COM1, or the map path passed in.
    // skipped names each rejected entry and why, even when a later source supplies the path.
    const char* map = "COM2=/dev/ttyUSB0\nCOM5=ttyUSB1\n";
    struct {
        int port;
        const char* env;
        const char* path;
        const char* source;
        const char* skipped;
    } cases[] = {
        {1, nullptr, "/dev/ttyS0", "default", ""},
        {1, "/dev/pts/4", "/dev/pts/4", "HELM_COM1", ""},
        {1, "pts/4", "/dev/ttyS0", "default", "HELM_COM1=pts/4: not an absolute path"},
        {2, nullptr, "/dev/ttyUSB0", "/opt/helm/serial_ports.map", ""},
        {2, "pts/4", "/dev/ttyUSB0", "/opt/helm/serial_ports.map", "HELM_COM2=pts/4: not an absolute path"},
        {5, nullptr, "/dev/ttyS4", "default", "/opt/helm/serial_ports.map: COM5=ttyUSB1: not an absolute path"},
    };
    for (auto& c : cases) {
        const auto choice = helm::serial::choose_device(c.port, c.env, map, "/opt/helm/serial_ports.map");
        EXPECT_EQ(choice.path, c.path) << c.port << " " << (c.env ? c.env : "");
        EXPECT_EQ(choice.source, c.source) << c.port << " " << (c.env ? c.env : "");
        EXPECT_EQ(choice.skipped, c.skipped) << c.port << " " << (c.env ? c.env : "");
    }
}

// Each reason a port cannot be opened, told apart where the layer's own
// codes give only "not found" or "access denied".
TEST(PortNames, ProbeTellsWhyADeviceCannotBeAPort)
{
    using helm::serial::DeviceFault;
    // Each case below gets its own fault: a missing file, a regular file, the directory itself, a
    // port held open, and a read-only file.
    helm::test::TempDir dir;
    helm::test::write_file(dir.file("plain"), "not a line");
    helm::test::write_file(dir.file("locked"), "");
    // locked.holds() is checked in the loop, so the permission case runs only where the lock
    // actually prevents the open.
    helm::test::ReadOnly locked(dir.file("locked"));
    helm::serial::testing::PtyPort free_line(28);
    helm::serial::testing::PtyPort held_line(29);
    ASSERT_TRUE(free_line.ok() && held_line.ok());
    // holder keeps port 29 open so that its path probes as busy. It is closed near the end, after
    // which the same path must probe as none.
    HANDLE holder = OpenCommPort(29, 0, 0);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    struct {
        std::string path;
        DeviceFault fault;
        const char* text;
    } cases[] = {
        {free_line.path(), DeviceFault::none, "can be opened"},
        {dir.file("missing"), DeviceFault::missing, "no such device"},
        {dir.file("plain"), DeviceFault::not_serial, "not a serial line"},
        {dir.path(), DeviceFault::not_serial, "not a serial line"},
        {held_line.path(), DeviceFault::busy, "busy: another program holds it"},
        {dir.file("locked"), DeviceFault::no_permission, "no permission"},
    };
    for (auto& c : cases) {
        if (c.fault == DeviceFault::no_permission && !locked.holds())
            continue;  // root on a file system without the immutable flag
        int error = 0;
        // probe_device fills error, and device_fault_text is given that value together with the
        // fault to build its text.
        const DeviceFault fault = helm::serial::probe_device(c.path, &error);
        EXPECT_EQ(fault, c.fault) << c.path;
        EXPECT_EQ(helm::serial::device_fault_text(fault, error), c.text) << c.path;
    }
    CloseHandle(holder);
    EXPECT_EQ(helm::serial::probe_device(held_line.path()), DeviceFault::none) << "free again once closed";
}

TEST(PortNames, MapFileLivesBesideTheProgram)
{
    std::string path = helm::serial::map_file_path();
    // The map file is looked up by an absolute path whose last component is serial_ports.map.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "serial_ports.map");
    EXPECT_EQ(path.front(), '/');
}

TEST(PortNames, ListingShowsMappedDevicesThatExist)
{
    helm::serial::testing::PtyPort present(30);
    ASSERT_TRUE(present.ok());
    // Port 31 is mapped by the environment to a path that does not exist, so list_ports must leave
    // it out.
    setenv("HELM_COM31", "/nonexistent/device", 1);
    helm::serial::testing::PtyPort unplugged(32);
    unplugged.unplug();
    auto ports = helm::serial::list_ports();
    // The variable is removed right after listing so that it cannot reach other tests.
    unsetenv("HELM_COM31");
    EXPECT_NE(std::find(ports.begin(), ports.end(), 30), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 31), ports.end());
    EXPECT_EQ(std::find(ports.begin(), ports.end(), 32), ports.end()) << "a device whose other side is gone";
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end()));
    // device_path must resolve port 30 to the pseudo-terminal's own path.
    EXPECT_EQ(helm::serial::device_path(30), present.path());
}

}  // namespace
