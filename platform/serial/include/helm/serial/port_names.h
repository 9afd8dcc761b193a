// Port numbers, COMn names and the device paths behind them.
//
// Port n (1 to 32) is "COMn". Its device is, first found:
//   1. the environment variable HELM_COMn (an absolute path);
//   2. the line "COMn=/dev/..." of the map file serial_ports.map beside the
//      program ('#' or ';' starts a comment);
//   3. /dev/ttyS<n-1>.
// Values that are not absolute paths, or longer than 1023 bytes, are
// skipped. The map file is read up to 64 KiB.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace helm::serial {

inline constexpr int kFirstPort = 1;
inline constexpr int kLastPort = 32;

// "COM7" for 7; empty for a number outside 1 to 32.
std::string port_name(int port);
// 7 for "COM7", "com7", "COM7:" or "\\\\.\\COM7"; 0 for anything else.
int port_number(std::string_view name);

// The device path of a port, empty for a number outside 1 to 32. A setting
// that had to be skipped leaves a trace line, once per port.
std::string device_path(int port);

// How a port's device was chosen, for telling the operator: the path, where
// it came from ("HELM_COM1", the map file's path, or "default"), and a
// setting that was skipped on the way ("HELM_COM1=ttyUSB0: not an absolute
// path"), empty when none was.
struct DeviceChoice {
    std::string path;
    std::string source;
    std::string skipped;
};
DeviceChoice choose_device(int port, const char* environment_value, std::string_view map_text,
                           const std::string& map_file = "serial_ports.map");
// The same for the program's environment and map file.
DeviceChoice device_choice(int port);

// Why a device cannot be opened as the serial layer opens a port (the
// layer's own codes say only "not found" or "access denied").
enum class DeviceFault { none, missing, not_serial, busy, no_permission, other };
// Opens the device as a port is opened and closes it again; `error` gets
// the errno of an `other` fault.
DeviceFault probe_device(const std::string& path, int* error = nullptr);
// "no such device", "not a serial line", "busy: another program holds it",
// "no permission"; for `other` the system's text of `error`.
std::string device_fault_text(DeviceFault fault, int error = 0);
// The same rule on given inputs: the environment value (null when unset)
// and the map file's text.
std::string resolve_device_path(int port, const char* environment_value, std::string_view map_text);
// The map file beside the program.
std::string map_file_path();

// The ports whose device exists and is a tty with a real UART behind it
// (ports of the 8250 driver with no hardware are left out), in order.
std::vector<int> list_ports();

}  // namespace helm::serial
