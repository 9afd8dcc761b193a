// port-records: a client of Portserver, as a program of the suite would be,
// that prints the records of one port in the terminal. It starts Portserver
// through Portlink when it is not running (showing its window), configures
// the port and switches it on, subscribes this thread to the port's parsed
// block and prints one line per record: the port, the record's time stamp,
// then the sentence for a raw text record or the kind for a decoded one.
// At the end (Ctrl-C, or --seconds) it leaves, switches the port off again
// and asks the server to close, which it does once no client is left; a
// server it started is waited for, on every way out. `--help` tells the
// options and the environment.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <windows.h>

#include "helm/portlink/channel_client.h"
#include "helm/portlink/server_client.h"
#include "helm/serial/port_names.h"

namespace {

volatile sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

constexpr char kUsage[] =
    "usage: port-records [--port N] [--baud B] [--parity none|odd|even|mark|space]\n"
    "                    [--stop 1|1.5|2] [--data-bits N] [--protocol NAME] [--seconds S]\n";

constexpr char kHelp[] =
    "Prints the records Portserver receives on one port, as a client program\n"
    "of the suite gets them: the port, the record's time stamp in ms, then the\n"
    "sentence (or the kind of a decoded record). Starts Portserver beside this\n"
    "program when it is not running, configures the port and switches it on;\n"
    "at the end switches it off and asks the server to close (the server\n"
    "closes when no client is left).\n"
    "\n"
    "  --port N          1 to 32 a serial port (COMn), 33 to 37 a socket (default 1)\n"
    "  --baud B          the line's speed (default 19200)\n"
    "  --parity P        none, odd, even, mark or space (default odd)\n"
    "  --stop S          1, 1.5 or 2 stop bits (default 2)\n"
    "  --data-bits N     5 to 8 (default 8)\n"
    "  --protocol NAME   the input protocol (default NMEA0183)\n"
    "  --seconds S       end after S seconds (default: at Ctrl-C)\n"
    "  --help            this text\n"
    "\n"
    "Environment:\n"
    "  HELM_COMn          the device of serial port n (an absolute path; else the\n"
    "                     line COMn=/dev/... of serial_ports.map beside the\n"
    "                     programs, else /dev/ttyS<n-1>)\n"
    "  HELM_STATION       the folder where the programs of one run meet\n"
    "                     (default $XDG_RUNTIME_DIR/helm-station)\n"
    "  HELM_PORTLINK_INI  the server's settings file (default Portserver.ini\n"
    "                     beside the programs)\n"
    "  DISPLAY            where Portserver shows its window\n"
    "  HELM_HEADLESS      1: Portserver shows no window, even with DISPLAY set\n"
    "\n"
    "Exit status: 0 at the end asked for, 1 when the port or the server fails,\n"
    "2 for a bad argument.\n";

int bad_argument(const std::string& text)
{
    std::fprintf(stderr, "port-records: %s\n%s", text.c_str(), kUsage);
    return 2;
}

bool number(const char* text, long low, long high, long* out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

int index_of(const char* text, std::initializer_list<const char*> words)
{
    int i = 0;
    for (const char* word : words) {
        if (std::strcmp(text, word) == 0)
            return i;
        ++i;
    }
    return -1;
}

const char* kind_name(int kind)
{
    switch (kind) {
    case REC_ATTITUDE: return "attitude";
    case REC_POSITION: return "position";
    case REC_GPS_QUALITY: return "GPS quality";
    case REC_DEPTH: return "depth";
    case REC_HEADING_SPEED: return "heading and speed";
    case REC_TIME: return "time";
    default: return "decoded";
    }
}

void print_record(sMMF_CLIENT& client, int port, LPARAM offset, LPARAM stamp)
{
    // The offset is the message's: checked before anything is read. The
    // head is copied before the stamp is checked, so a head that passes
    // was the announced record's.
    BYTE* record = nullptr;
    if (offset < MMF_HEADER_SIZE || offset > static_cast<LPARAM>(MMF_BLOCK_SIZE - sizeof(sRAW_TEXT_RECORD)) ||
        F_GetParsedMMFData(&client, offset, &record) != 1 || !record)
        return;
    sPARSED_RECORD head;
    std::memcpy(&head, record, sizeof head);
    sRAW_TEXT_RECORD raw;
    std::memcpy(&raw, record, sizeof raw);
    if (!helm::portlink::parsed_record_current(client, offset, stamp)) {
        std::printf("port %d  record overwritten before it was read\n", port);
        return;
    }
    char text[1100];
    if (head.kind == REC_RAW_TEXT && helm::portlink::read_raw_text(client, offset, text, sizeof text, stamp) >= 0) {
        std::string line(text);
        line.erase(line.find_last_not_of("\r\n") + 1);
        std::printf("port %d  T=%u  %s\n", port, static_cast<unsigned>(raw.time_stamp_ms), line.c_str());
    } else {
        std::printf("port %d  T=%u  kind %u (%s)\n", port, static_cast<unsigned>(head.time_stamp_ms),
                    static_cast<unsigned>(head.kind), kind_name(head.kind));
    }
    std::fflush(stdout);
}

// A mapping the serial layer had to skip, or a device the operator named
// that is not there, would otherwise go unnoticed until nothing arrives.
void warn_about_mapping(int port)
{
    const helm::serial::DeviceChoice choice = helm::serial::device_choice(port);
    if (!choice.skipped.empty())
        std::fprintf(stderr, "port-records: warning: %s; port %d is %s instead\n", choice.skipped.c_str(), port,
                     choice.path.c_str());
    int error = 0;
    const helm::serial::DeviceFault fault = helm::serial::probe_device(choice.path, &error);
    if (choice.source != "default" && fault == helm::serial::DeviceFault::missing)
        std::fprintf(stderr, "port-records: warning: port %d is mapped to %s (%s), which does not exist\n", port,
                     choice.path.c_str(), choice.source.c_str());
}

// Why the port failed, from its device when it is a serial port.
void tell_port_failure(int port, const char* what)
{
    if (!helm::portlink::is_serial_port(port)) {
        std::fprintf(stderr, "port-records: port %d %s\n", port, what);
        return;
    }
    const std::string path = helm::serial::device_path(port);
    int error = 0;
    const helm::serial::DeviceFault fault = helm::serial::probe_device(path, &error);
    if (fault == helm::serial::DeviceFault::none)
        std::fprintf(stderr, "port-records: port %d (%s) %s\n", port, path.c_str(), what);
    else
        std::fprintf(stderr, "port-records: port %d (%s): %s\n", port, path.c_str(),
                     helm::serial::device_fault_text(fault, error).c_str());
}

// Asks the server to close and waits (at most 10 s) until its window has
// gone, so that it has written its settings before this program returns.
void stop_server_and_wait()
{
    if (F_StopServer() != 1)
        return;
    const DWORD end = GetTickCount() + 10000;
    while (FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr) {
        if (static_cast<int32_t>(end - GetTickCount()) <= 0) {
            std::fprintf(stderr, "port-records: Portserver did not close within 10 s\n");
            return;
        }
        Sleep(50);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    long port = 1, baud = 19200, parity = 1 /* odd */, stop = 2, data_bits = 8, seconds = 0;
    std::string protocol = "NMEA0183";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s\n%s", kUsage, kHelp);
            return 0;
        }
        static constexpr std::string_view options[] = {"--port",      "--baud",     "--parity", "--stop",
                                                       "--data-bits", "--protocol", "--seconds"};
        if (std::find(std::begin(options), std::end(options), arg) == std::end(options))
            return bad_argument("unknown argument '" + arg + "'");
        if (i + 1 >= argc)
            return bad_argument(arg + " wants a value");
        const char* next = argv[++i];
        if (arg == "--port" && number(next, 1, PORTLINK_LAST_PORT, &port)) {
        } else if (arg == "--baud" && number(next, 1, 4000000, &baud)) {
        } else if (arg == "--parity" && (parity = index_of(next, {"none", "odd", "even", "mark", "space"})) >= 0) {
        } else if (arg == "--stop" && (stop = index_of(next, {"1", "1.5", "2"})) >= 0) {
        } else if (arg == "--data-bits" && number(next, 5, 8, &data_bits)) {
        } else if (arg == "--protocol" && std::strlen(next) < MMF_PROTOCOL_NAME_SIZE) {
            protocol = next;
        } else if (!(arg == "--seconds" && number(next, 1, 86400 * 365, &seconds))) {
            return bad_argument("bad value '" + std::string(next) + "' for " + arg);
        }
    }
    signal(SIGINT, on_signal);
    signal(SIGTERM, on_signal);
    // A reader that went away (`| head`) ends the run the same way, so the
    // server it started is still asked to close.
    signal(SIGPIPE, on_signal);

    const int p = static_cast<int>(port);
    if (helm::portlink::is_serial_port(p))
        warn_about_mapping(p);

    const bool was_running = FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr;
    if (F_RunServer(1) != 1 || FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) == nullptr) {
        std::fprintf(stderr, "port-records: Portserver did not start (is it beside this program?)\n");
        return 1;
    }
    // The server ends with this program when this program started it.
    auto leave = [was_running](int status) {
        if (!was_running)
            stop_server_and_wait();
        return status;
    };
    if (helm::portlink::is_serial_port(p) &&
        F_ConfigPort(p, static_cast<int>(baud), static_cast<int>(stop), static_cast<int>(parity),
                     static_cast<int>(data_bits), protocol.c_str()) != 1) {
        tell_port_failure(p, "refused its settings");
        return leave(1);
    }
    F_SetPortON(p);
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    sMMF_CLIENT client{};
    if (F_GetPortOnOff(p) != 1 || F_OpenSerialMMF(&client, p) != 1 ||
        F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 0) != 1) {
        tell_port_failure(p, "would not open");
        F_CloseSerialMMF(&client);
        F_SetPortOFF(p);
        return leave(1);
    }
    std::printf("port %d on; Ctrl-C ends\n", p);
    std::fflush(stdout);

    const UINT parsed = helm::portlink::channel_messages().new_parsed_data;
    const UINT quiet = helm::portlink::channel_messages().serial_timeout;
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (!g_stop && (seconds == 0 || static_cast<int32_t>(end - GetTickCount()) > 0)) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_POSTMESSAGE);
            continue;
        }
        if (msg.message == parsed && msg.wParam == static_cast<WPARAM>(p))
            print_record(client, p, msg.lParam, GetMessageExtraInfo());
        else if (msg.message == quiet)
            std::printf("port %d quiet\n", p);
    }
    F_DisconnectThreadToMMF(&client, GetCurrentThreadId());
    F_CloseSerialMMF(&client);
    F_SetPortOFF(p);
    if (was_running)
        F_StopServer();  // it closes when its last client has gone
    return leave(0);
}
