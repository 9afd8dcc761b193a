/*
 * Client-side entry points that drive the port server process. Each command finds the server's
 * top-level window by class, then either sends a fixed-size command block with WM_COPYDATA and
 * returns the server's reply, or posts a registered message without waiting. Port state is read
 * back through F_ReadPortConfig and F_ReadWriteSockConfig. Outgoing text is placed in the
 * text_to_send area of a shared channel block header before the write command goes out, so the
 * server finds it there. A process-wide atomic flag set by F_setServerSynchroMode decides whether
 * notify_clock_synchronised tells the server.
 */
#include "helm/portlink/server_client.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "helm/portlink/channel_block.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/string_ids.h"
#include "decoders.h"
#include "table_text.h"

using helm::portlink::is_channel_port;
using helm::portlink::is_serial_port;
using helm::portlink::is_socket_port;
using helm::portlink::socket_of_port;

namespace {

// Nonzero means clock synchronisations are forwarded to the server. It is atomic because the
// setter and notify_clock_synchronised may run on different threads.
std::atomic<BYTE> g_synchro_mode{0};

HWND server_window() { return FindWindow(PORTSERVER_WINDOW_CLASS, nullptr); }

// SendMessage blocks until the server has handled the block. The system copies the data across
// processes for WM_COPYDATA, and the server's reply comes back as the result.
int send_block(HWND window, ULONG_PTR code, void* block, DWORD size)
{
    COPYDATASTRUCT data{code, size, block};
    return static_cast<int>(SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
}

// Truncates to size - 1 bytes and always terminates, so size must be at least 1. A null text
// leaves the field as it was, which is zero-filled in every caller here.
void copy_text(char* field, size_t size, const char* text)
{
    if (!text)
        return;
    const size_t length = strnlen(text, size - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

}  // namespace

extern "C" {

// These checks take zero-based indices: serial ports are 0 to PORTLINK_SERIAL_PORTS - 1, and
// sockets follow them up to PORTLINK_LAST_PORT - 1.
int F_getValidCom(int index) { return index >= 0 && index < PORTLINK_SERIAL_PORTS ? 1 : 0; }
int F_getValidSock(int index) { return index >= PORTLINK_SERIAL_PORTS && index < PORTLINK_LAST_PORT ? 1 : 0; }
int F_getValidPort(int index) { return index >= 0 && index < PORTLINK_LAST_PORT ? 1 : 0; }

int F_ConfigPortParam2(int port, const sCOM_CONFIG* config, const char* protocol, const char* options)
{
    // Only the lower bound is checked here; the upper range is left to the server.
    if (port < 1 || !config)
        return 0;
    HWND window = server_window();
    if (!window)
        return 0;
    // Only the five line fields are copied, so any other field of the command's config stays zero.
    sCOM_CMD command{};
    command.port = port;
    command.config.baud = config->baud;
    command.config.parity = config->parity;
    command.config.stop_bits = config->stop_bits;
    command.config.data_bits = config->data_bits;
    command.config.timeout_ms = config->timeout_ms;
    copy_text(command.protocol.name, sizeof command.protocol.name, protocol);
    copy_text(command.protocol.options, sizeof command.protocol.options, options);
    return send_block(window, SRV_CMD_COM_CONFIG, &command, sizeof command);
}

int F_ConfigPortParam(int port, const sCOM_CONFIG* config, const char* protocol)
{
    return F_ConfigPortParam2(port, config, protocol, nullptr);
}

int F_ConfigPort(int port, int baud, int stopBitsCode, int parity, int dataBits, const char* protocol)
{
    sCOM_CONFIG config{};
    config.baud = baud;
    config.stop_bits = stopBitsCode;
    config.parity = parity;
    config.data_bits = dataBits;
    // The timeout -1 is passed through unchanged; every field not set here stays zero.
    config.timeout_ms = -1;
    return F_ConfigPortParam2(port, &config, protocol, nullptr);
}

int F_ConfigSockParam(int port, const sSOCK_CONFIG* config, const char* protocol)
{
    if (!is_socket_port(port) || !config)
        return 0;
    HWND window = server_window();
    if (!window)
        return 0;
    sSOCK_CMD command{};
    command.port = port;
    command.config = *config;
    copy_text(command.protocol.name, sizeof command.protocol.name, protocol);
    return send_block(window, SRV_CMD_SOCK_CONFIG, &command, sizeof command);
}

int F_GetPortOnOff(int port)
{
    sPORT_PROTOCOL protocol{};
    if (is_serial_port(port)) {
        sCOM_CONFIG config{};
        // The result is 1 only when the read succeeds and on_off is exactly 1. A failed read
        // therefore counts as off.
        return F_ReadPortConfig(&config, &protocol, port) && config.on_off == 1 ? 1 : 0;
    }
    if (is_socket_port(port)) {
        sSOCK_CONFIG config{};
        return F_ReadWriteSockConfig(&config, &protocol, socket_of_port(port), 0) && config.on_off == 1 ? 1 : 0;
    }
    return 0;
}

int F_SetPortState(int port, int on)
{
    if (!is_channel_port(port))
        return 0;
    const int wish = on ? 1 : 0;
    // A port already in the wished state returns 0 without a command, the same result as a missing
    // server. Since an unreadable port counts as off, turning it off sends nothing.
    if (F_GetPortOnOff(port) == wish)
        return 0;
    HWND window = server_window();
    if (!window)
        return 0;
    if (is_serial_port(port)) {
        sCOM_CMD command{};
        command.port = port;
        return send_block(window, wish ? SRV_CMD_COM_ON : SRV_CMD_COM_OFF, &command, sizeof command);
    }
    sSOCK_CMD command{};
    command.port = port;
    return send_block(window, wish ? SRV_CMD_SOCK_ON : SRV_CMD_SOCK_OFF, &command, sizeof command);
}

int F_SetPortON(int port) { return F_SetPortState(port, 1); }
int F_SetPortOFF(int port) { return F_SetPortState(port, 0); }

int F_IsPortDispo(int port)
{
    if (!is_channel_port(port))
        return 0;
    char name[48];
    // For example, serial port 3 gives MMF_SERIAL_RAW_MUTEX_NAME followed by "3". A socket uses
    // its socket number between the name and the mutex suffix.
    if (is_serial_port(port))
        std::snprintf(name, sizeof name, "%s%d", MMF_SERIAL_RAW_MUTEX_NAME, port);
    else
        std::snprintf(name, sizeof name, "%s%d%s", MMF_SOCKET_RAW_NAME, socket_of_port(port), MMF_SOCKET_MUTEX_SUFFIX);
    HANDLE mutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name);
    if (!mutex)
        return 0;
    CloseHandle(mutex);
    // A client that still holds its handle keeps the mutex in being after
    // the server has gone: the port is the server's only while it runs.
    return server_window() ? 1 : 0;
}

int F_WriteDataToPort(sMMF_CLIENT* client, const char* text)
{
    if (!client || !text)
        return 0;
    if (*text == '\0')
        return 1;
    // The text plus its terminator must fit the area: a length equal to MMF_TEXT_TO_SEND_SIZE is
    // refused.
    if (strnlen(text, MMF_TEXT_TO_SEND_SIZE) >= MMF_TEXT_TO_SEND_SIZE)
        return 0;
    const int port = static_cast<int>(client->port);
    sMMF_HEADER* header = nullptr;
    // Serial ports take their outgoing text through the parsed block's header, and sockets take it
    // through the raw block's.
    if (is_serial_port(port))
        header = static_cast<sMMF_HEADER*>(client->parsed.view);
    else if (is_socket_port(port))
        header = static_cast<sMMF_HEADER*>(client->raw.view);
    else
        return 0;
    if (!header)
        return 0;
    HWND window = server_window();
    if (!window)
        return 0;
    // The text must be in place before the write command, because the server reads it from the
    // header when it handles the command.
    helm::portlink::set_text_to_send(*header, text);
    if (is_serial_port(port)) {
        sCOM_CMD command{};
        command.port = port;
        return send_block(window, SRV_CMD_COM_WRITE, &command, sizeof command);
    }
    sSOCK_CMD command{};
    command.port = port;
    return send_block(window, SRV_CMD_SOCK_WRITE, &command, sizeof command);
}

// This works without an open client. It maps the serial port's parsed block by name for this one
// write, and it handles serial ports only.
int F_ConnectWriteDataToPort(int port, const char* text)
{
    if (!text)
        return 0;
    if (*text == '\0')
        return 1;
    const size_t length = strnlen(text, MMF_TEXT_TO_SEND_SIZE);
    if (length >= MMF_TEXT_TO_SEND_SIZE || !is_serial_port(port))
        return 0;
    char name[40];
    std::snprintf(name, sizeof name, "%s%d", MMF_SERIAL_PARSED_NAME, port);
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping)
        return 0;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, MMF_BLOCK_SIZE);
    if (!view) {
        CloseHandle(mapping);
        return 0;
    }
    sMMF_HEADER* header = static_cast<sMMF_HEADER*>(view);
    helm::portlink::set_text_to_send(*header, text);
    // The message goes straight to the server thread recorded in the header. wParam counts the
    // terminator, so "$A\r\n" (length 4) gives 5.
    PostThreadMessage(header->server_thread_id, helm::portlink::channel_messages().write_serial_data,
                      static_cast<WPARAM>(length + 1), 0);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return 1;
}

int F_StopServer()
{
    HWND window = server_window();
    if (!window)
        return 0;
    // The message is posted without waiting, so 1 means only that a server window existed.
    PostMessage(window, helm::portlink::channel_messages().notify_onclose, 0, 0);
    return 1;
}

int F_RunServerWithCmdLine(const char* arguments, int show)
{
    // A running server is reused. show only restores its window; the arguments are not passed to
    // it.
    if (HWND window = server_window()) {
        if (show)
            ShowWindow(window, SW_RESTORE);
        return 1;
    }
    char self[MAX_PATH] = {};
    const DWORD length = GetModuleFileName(nullptr, self, sizeof self);
    // A length of 0 is a failure, and a length equal to the buffer size means the path was
    // truncated.
    if (length == 0 || length >= sizeof self)
        return 0;
    std::string path(self, length);
    const size_t slash = path.find_last_of("/\\");
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           P_GetStringFromDLLTable(IDS_SERVER_NAME) + ".exe";
    // When that file does not exist, nothing is started and the result is still 1.
    if (_access(path.c_str(), 0) != 0)
        return 1;
    // The path is quoted so that spaces in it do not split the command line. CreateProcess may
    // write to this buffer, which is why a mutable std::string is used.
    std::string command = "\"" + path + "\" " + (arguments ? arguments : "");
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show ? SW_SHOWNORMAL : SW_SHOWMINIMIZED;
    PROCESS_INFORMATION process{};
    if (!CreateProcess(nullptr, command.data(), nullptr, nullptr, FALSE,
                       CREATE_NEW_PROCESS_GROUP | HIGH_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
        // In the operator's language, as Portlink's other texts are.
        CString text;
        text.Format(helm::portlink::table_text(IDS_SERVER_NOT_STARTED),
                    static_cast<const char*>(helm::portlink::table_text(IDS_SERVER_NAME)));
        MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONQUESTION);
        return 0;
    }
    // The process is not waited on, so both handles are released at once.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // The caller gets 1 only after a fixed two-second pause.
    Sleep(2000);
    return 1;
}

int F_RunServer(int show) { return F_RunServerWithCmdLine("/remote", show); }
int F_RunServerInSleepMode(int show) { return F_RunServerWithCmdLine("/remote/sleep", show); }

}  // extern "C"

namespace helm::portlink {

void notify_clock_synchronised()
{
    // The server is notified only while the flag is set and its window exists; otherwise the call
    // does nothing.
    if (g_synchro_mode)
        if (const HWND server = server_window())
            PostMessage(server, channel_messages().notify_synchro, 0, 0);
}

}  // namespace helm::portlink

extern "C" {

int F_setServerSynchroMode(BYTE flag)
{
    g_synchro_mode = flag;
    return 0;
}

int F_getServerSynchroMode(BYTE* flag)
{
    // The flag is read atomically. A null pointer is tolerated, and 0 is returned in every case.
    if (flag)
        *flag = g_synchro_mode;
    return 0;
}

}  // extern "C"
