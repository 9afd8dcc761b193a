/*
 * Maps COM port numbers to Linux device paths and back. A port's device is the HELM_COMn variable
 * if it holds an absolute path, else the last matching line of serial_ports.map beside the
 * executable, else /dev/ttyS with the number less one. Values passed over are traced once per
 * port. list_ports applies the same choice to every port and keeps those whose device looks like a
 * present serial line. probe_device and device_fault_text explain why a path cannot be used.
 */
#include "helm/serial/port_names.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "helm/kernel/process.h"
#include "helm/kernel/trace.h"

namespace helm::serial {

namespace {

// Longer paths are treated as unusable.
constexpr size_t kMaxPathLength = 1023;
// Only the first 64 KiB of the map file is read; lines past that are ignored.
constexpr size_t kMaxMapFileSize = 64 * 1024;

// Accepts absolute paths without embedded NUL bytes, so a relative or garbled value falls through
// to the next source.
bool usable_path(std::string_view path)
{
    return !path.empty() && path.front() == '/' && path.size() <= kMaxPathLength &&
           path.find('\0') == std::string_view::npos;
}

// Strips spaces, tabs and carriage returns at both ends, so a map file with CRLF line endings
// parses the same.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A missing or unreadable map file gives an empty string, which choose_device treats as no
// entries.
std::string read_map_file()
{
    std::string text;
    FILE* file = std::fopen(map_file_path().c_str(), "rb");
    if (!file)
        return text;
    text.resize(kMaxMapFileSize);
    // Shrinks the string to the bytes actually read.
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// A line of the trace for each port and text once, as the listing and the
// look-ups run again and again.
template <class... Args>
void tell_once(int port, const char* format, Args... args)
{
    // Messages beyond 1399 characters are cut by snprintf.
    char text[1400];
    std::snprintf(text, sizeof text, format, args...);
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    // The key is the port number plus the text, so each port traces a message once; the set only
    // grows.
    if (told.insert(std::to_string(port) + text).second)
        kernel::trace("%s", text);
}

}  // namespace

// Empty for ports outside kFirstPort..kLastPort; e.g. 3 gives "COM3".
std::string port_name(int port)
{
    if (port < kFirstPort || port > kLastPort)
        return {};
    return "COM" + std::to_string(port);
}

// Parses names such as COM3, com12, COM3: or \\.\COM7 without regard to case; 0 means not a valid
// port name.
int port_number(std::string_view name)
{
    if (name.substr(0, 4) == "\\\\.\\")
        name.remove_prefix(4);
    if (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    // Once the prefix and colon are gone, only COM with one or two digits remains, hence a length
    // of 4 or 5.
    if (name.size() < 4 || name.size() > 5)
        return 0;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M')
        return 0;
    int port = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        port = port * 10 + (c - '0');
    }
    if (name[3] == '0')
        return 0;  // no "COM03"
    return (port >= kFirstPort && port <= kLastPort) ? port : 0;
}

// `source` names the source that won, and `skipped` the first value that was set but unusable, cut
// to 80 characters. E.g. HELM_COM2=ttyUSB0 with no map entry yields skipped "HELM_COM2=ttyUSB0:
// not an absolute path" and path /dev/ttyS1.
DeviceChoice choose_device(int port, const char* environment_value, std::string_view map_text,
                           const std::string& map_file)
{
    DeviceChoice choice;
    if (port < kFirstPort || port > kLastPort)
        return choice;
    const std::string variable = "HELM_COM" + std::to_string(port);
    if (environment_value && usable_path(environment_value)) {
        choice.path = environment_value;
        choice.source = variable;
        return choice;
    }
    // An empty variable counts as unset and is not reported.
    if (environment_value && *environment_value)
        choice.skipped = variable + "=" + std::string(environment_value).substr(0, 80) + ": not an absolute path";

    size_t start = 0;
    while (start < map_text.size()) {
        size_t end = map_text.find('\n', start);
        if (end == std::string_view::npos)
            end = map_text.size();
        std::string_view line = trim(map_text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        size_t eq = line.find('=');
        // The key is parsed with port_number, so "com3", "COM3:" and "\\.\COM3" all name port 3.
        if (eq == std::string_view::npos || port_number(trim(line.substr(0, eq))) != port)
            continue;
        std::string_view value = trim(line.substr(eq + 1));
        if (usable_path(value)) {
            choice.path = std::string(value);  // the last line for a port wins
            choice.source = map_file;
        } else if (choice.skipped.empty()) {
            choice.skipped = map_file + ": " + std::string(line.substr(0, 80)) + ": not an absolute path";
        }
    }
    // The fallback counts from 0: COM1 is /dev/ttyS0.
    if (choice.path.empty()) {
        choice.path = "/dev/ttyS" + std::to_string(port - 1);
        choice.source = "default";
    }
    return choice;
}

std::string resolve_device_path(int port, const char* environment_value, std::string_view map_text)
{
    return choose_device(port, environment_value, map_text).path;
}

// If the executable's name cannot be had or was truncated the path is empty, no slash is found,
// and "./serial_ports.map" is used.
std::string map_file_path()
{
    char program[PATH_MAX];
    DWORD length = GetModuleFileName(nullptr, program, sizeof program);
    std::string path(program, length > 0 && length < sizeof program ? length : 0);
    size_t slash = path.rfind('/');
    std::string directory = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    return directory + "/serial_ports.map";
}

DeviceChoice device_choice(int port)
{
    const std::string variable = "HELM_COM" + std::to_string(port);
    // The environment and map file are read fresh on each call, so edits take effect at the next
    // open.
    return choose_device(port, std::getenv(variable.c_str()), read_map_file(), map_file_path());
}

std::string device_path(int port)
{
    if (port < kFirstPort || port > kLastPort)
        return {};
    const DeviceChoice choice = device_choice(port);
    // Reports once per port that a configured value was passed over, naming the path used instead.
    if (!choice.skipped.empty())
        tell_once(port, "serial: %s; COM%d is %s instead\n", choice.skipped.c_str(), port,
                  choice.path.c_str());
    return choice.path;
}

// Opens the path as CommDevice::open does and classifies the first obstacle; `error` receives the
// errno of a failed open, else 0. The descriptor is closed at once, releasing the flock taken.
DeviceFault probe_device(const std::string& path, int* error)
{
    auto fault = [error](DeviceFault f, int err) {
        if (error)
            *error = err;
        return f;
    };
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENXIO:
        case ENODEV:
        case ENOTDIR: return fault(DeviceFault::missing, errno);
        case EACCES:
        case EPERM:
        case EROFS: return fault(DeviceFault::no_permission, errno);
        case EBUSY: return fault(DeviceFault::busy, errno);
        case EISDIR: return fault(DeviceFault::not_serial, errno);
        default: return fault(DeviceFault::other, errno);
        }
    }
    DeviceFault found = DeviceFault::none;
    if (!isatty(fd))
        found = DeviceFault::not_serial;
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        found = DeviceFault::busy;
    ::close(fd);
    return fault(found, 0);
}

std::string device_fault_text(DeviceFault fault, int error)
{
    switch (fault) {
    case DeviceFault::none: return "can be opened";
    case DeviceFault::missing: return "no such device";
    case DeviceFault::not_serial: return "not a serial line";
    case DeviceFault::busy: return "busy: another program holds it";
    case DeviceFault::no_permission: return "no permission";
    case DeviceFault::other: break;
    }
    return std::strerror(error);
}

// Reads the map once for all ports. A port is listed when its path is a character device that is a
// tty of known serial type, or that refuses the open with EBUSY or EACCES.
std::vector<int> list_ports()
{
    std::vector<int> ports;
    std::string map_text = read_map_file();
    for (int port = kFirstPort; port <= kLastPort; ++port) {
        std::string variable = "HELM_COM" + std::to_string(port);
        const DeviceChoice choice = choose_device(port, std::getenv(variable.c_str()), map_text, map_file_path());
        const std::string& path = choice.path;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
            // A device the operator named is worth a word; the default
            // ones of a PC without that many ports are not.
            if (choice.source != "default") {
                int err = 0;
                // A path that opens without fault here is not a character device, hence the text
                // used for DeviceFault::none.
                const DeviceFault fault = probe_device(path, &err);
                tell_once(port, "serial: COM%d (%s) is %s: %s; left out of the ports\n", port,
                          choice.source.c_str(), path.c_str(),
                          (fault == DeviceFault::none ? std::string("not a character device")
                                                      : device_fault_text(fault, err)).c_str());
            }
            continue;
        }
        int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EBUSY || errno == EACCES)
                ports.push_back(port);  // there, but held or not ours
            continue;
        }
        bool present = isatty(fd);
        serial_struct serial{};
        if (present && ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type == PORT_UNKNOWN)
            present = false;  // an 8250 slot with no UART behind it
        ::close(fd);
        if (present)
            ports.push_back(port);
    }
    return ports;
}

}  // namespace helm::serial
