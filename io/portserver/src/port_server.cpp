/*
 * Runs the server's window thread: the window, its port view and tray icon, and two PortLoop
 * threads that own the channels, with port p on loop (p - 1) % 2. Clients send commands as
 * WM_COPYDATA. The window thread checks each command, then runs it on the port's loop with call
 * and waits for the result, so channel state is touched only on its own loop thread. Dialogs and
 * message boxes run through modal, which holds back a client's close request until they end.
 * Closing, by the operator or when no client is left subscribed, goes through shut_down: it saves
 * the ports' settings, drops the channels and loops, destroys the window, broadcasts the close and
 * ends the message loop.
 */
#include "port_server.h"

#include <algorithm>
#include <cstring>

#include "helm/kernel/objects.h"
#include "helm/kernel/trace.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/string_ids.h"
#include "helm/user/sender.h"
#include "resource.h"
#include "system_menu.h"

namespace helm::portserver {

using portlink::channel_messages;
using portlink::is_serial_port;
using portlink::is_socket_port;

namespace {

// The server that window_proc reaches. The constructor sets it and the destructor clears it, so
// one server is served at a time.
PortServer* g_server = nullptr;

// The monitor tells the window that records wait.
constexpr UINT kRecordsMessage = WM_APP + 1;
// The loop tells the window that a port changed by itself.
constexpr UINT kPortsChangedMessage = WM_APP + 2;
// The loop tells the window that a port's line cannot be read: wParam port.
constexpr UINT kLineErrorMessage = WM_APP + 3;
// The tray icon's callback message: lParam the mouse message.
constexpr UINT kTrayMessage = WM_APP + 4;
// The port loops. A line waits only behind the lines of its own loop: with
// two, the slowest hundredth of the sentences at 32 busy lines come about a
// third sooner, for about the same CPU; more loops cost more than they gave.
constexpr size_t kPortLoops = 2;

std::string protocol_text(const sPORT_PROTOCOL& p)
{
    // The name and options are fixed arrays that may be full with no terminator, hence strnlen.
    // Example: name "ABC" with options "9" gives "ABC (9)", and with empty options gives "ABC".
    std::string text(p.name, strnlen(p.name, sizeof p.name));
    const size_t options = strnlen(p.options, sizeof p.options);
    if (options)
        text += " (" + std::string(p.options, options) + ")";
    return text;
}

bool has_word(const std::string& line, const char* word)
{
    const size_t length = std::strlen(word);
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const size_t end = at + length;
        // Only the character after the word is checked: in "/remote/sleep" both words count, while
        // "/sleepy" is not "/sleep".
        if (end == line.size() || line[end] == ' ' || line[end] == '/' || line[end] == '"')
            return true;
    }
    return false;
}

std::string beside(const std::string& file, const char* name)
{
    const size_t slash = file.find_last_of('/');
    // Example: "a/b.ini" with "x.log" gives "a/x.log". A path with no slash gives the name alone,
    // and an empty name gives the folder with its trailing slash.
    return (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + name;
}

}  // namespace

ServerOptions ServerOptions::parse(const std::string& commandLine)
{
    ServerOptions options;
    options.remote = has_word(commandLine, "/remote");
    options.logging = has_word(commandLine, "/logging");
    options.synchro = has_word(commandLine, "/synchro");
    options.sleep = has_word(commandLine, "/sleep");
    return options;
}

PortServer::PortServer(const ServerOptions& options) : m_options(options), m_tray(kTrayMessage)
{
    g_server = this;
}

PortServer::~PortServer()
{
    // After shut_down, these find nothing left to do: the loops are gone, and the window and the
    // log are cleared.
    m_view.destroy();
    drop_channels();
    if (m_window)
        DestroyWindow(m_window);
    if (m_trace.log)
        std::fclose(m_trace.log);
    g_server = nullptr;
}

bool PortServer::start()
{
    m_settings_file = portlink::settings_file_path();
    // The synchro settings are restored before the channels are built.
    if (m_options.synchro) {
        F_restaureSynchroIniFile();
        F_setServerSynchroMode(1);
    }
    if (m_options.logging) {
        // Opened before build_channels, since each channel is given m_trace in its setting.
        m_trace.log = std::fopen(beside(m_settings_file, "Portserver.log").c_str(), "ab");
        m_trace.dump_folder = beside(m_settings_file, "");
    }

    build_channels();

    m_onclose_message = channel_messages().notify_onclose;
    // Registered once for the process, whose tests start servers one after another.
    static const bool registered = [] {
        WNDCLASS window_class{};
        window_class.lpfnWndProc = window_proc;
        window_class.hInstance = GetModuleHandle(nullptr);
        window_class.hIcon = LoadIcon(window_class.hInstance, MAKEINTRESOURCE(IDI_PORTSERVER));
        window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        window_class.lpszClassName = PORTSERVER_WINDOW_CLASS;
        return RegisterClass(&window_class) != 0;
    }();
    if (!registered)
        return false;
    m_window = CreateWindowEx(0, PORTSERVER_WINDOW_CLASS, "Portserver", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 640,
                              480, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
    // The view is given kRecordsMessage to be notified with, and window_proc answers that message
    // with show_records.
    if (!m_window || !m_view.create(m_window, kRecordsMessage))
        return false;
    add_system_description_entry(m_window);
    show_ports();
    // Minimised out of the way when the starter asks for it (Portlink does,
    // unless told to show the server).
    STARTUPINFO startup{};
    GetStartupInfo(&startup);
    // STARTF_USESHOWWINDOW means the starter filled in wShowWindow.
    ShowWindow(m_window, (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL);
    PostMessage(HWND_BROADCAST, channel_messages().notify_appstart, 0, 0);
    return true;
}

int PortServer::run()
{
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // WM_QUIT's wParam is the exit code; shut_down posts it as 0.
    return static_cast<int>(msg.wParam);
}

// Once a second, on the loop: the ports whose switching client died while
// subscribed to them turn off (Channel::drop_dead_switcher).
class PortServer::SwitcherWatch final : public PortLoop::Watcher {
public:
    // Built and destroyed on its loop's thread, because build_channels and drop_channels go
    // through call, and add and remove are loop-thread calls.
    SwitcherWatch(PortServer& server, size_t loop) : m_server(server), m_loop(loop)
    {
        m_server.m_loops[m_loop]->add(this);
    }
    ~SwitcherWatch() override { m_server.m_loops[m_loop]->remove(this); }
    SwitcherWatch(const SwitcherWatch&) = delete;
    SwitcherWatch& operator=(const SwitcherWatch&) = delete;

    void on_ready(int, uint32_t) override {}
    uint64_t next_deadline() const override { return m_next; }
    void on_deadline(uint64_t now) override
    {
        // The next check is set first, one period after this one.
        m_next = now + kPeriodMs;
        bool changed = false;
        m_server.each_port_of(m_loop, [&](int port) {
            Channel* channel = m_server.channel(port);
            // changed stays on the right of ||, so drop_dead_switcher runs for every port a client
            // switched on, even after an earlier port has changed.
            changed = (channel && channel->switched_on_by() != 0 && channel->drop_dead_switcher()) || changed;
        });
        if (changed && m_server.m_window)
            PostMessage(m_server.m_window, kPortsChangedMessage, 0, 0);
    }

private:
    static constexpr uint64_t kPeriodMs = 1000;
    PortServer& m_server;
    const size_t m_loop;
    // The first check comes one period after construction.
    uint64_t m_next = kernel::steady_ms() + kPeriodMs;
};

void PortServer::build_channels()
{
    // The loops must exist before any channel, because each channel is built on its loop's thread.
    for (size_t k = 0; k < kPortLoops; ++k)
        m_loops.push_back(std::make_unique<PortLoop>());
    m_switcher_watches.resize(kPortLoops);
    for (size_t k = 0; k < kPortLoops; ++k) {
        // call blocks until the lambda is done, so its captures stay valid.
        m_loops[k]->call([this, k] {
            m_switcher_watches[k] = std::make_unique<SwitcherWatch>(*this, k);
            m_loops[k]->set_message_handler([this, k](const MSG& msg) { on_loop_message(k, msg); });
        });
    }
    auto setting = [this](int port) {
        // The two callbacks post to the window, which does not exist yet while the channels are
        // built, so m_window is checked when they run.
        return ChannelSetting{loop_for(port), m_trace,
                              [this](int) {
                                  if (m_window)
                                      PostMessage(m_window, kPortsChangedMessage, 0, 0);
                              },
                              [this](int port) {
                                  if (m_window)
                                      PostMessage(m_window, kLineErrorMessage, static_cast<WPARAM>(port), 0);
                              }};
    };
    // What the file says is on; then the file says what is on now: ports
    // off under "/sleep", and ports that do not open, are written off.
    std::array<bool, PORTLINK_LAST_PORT> wanted{};
    for (int port = 1; port <= PORTLINK_SERIAL_PORTS; ++port) {
        sCOM_CONFIG config{};
        sPORT_PROTOCOL protocol{};
        F_ReadPortConfig(&config, &protocol, port);
        // A port is wanted when its settings say on_off is 1.
        wanted[port - 1] = config.on_off == 1;
        loop_for(port).call([&] {
            // Built on its loop thread; the by-reference captures are valid because call waits for
            // the result.
            m_channels[port - 1] = std::make_unique<SerialChannel>(port, config, protocol, setting(port));
        });
    }
    // Settings that could not be read (another program holds their lock)
    // leave the sockets off, and are not written back at the close.
    sSOCK_CONFIG sock_configs[PORTLINK_SOCKETS] = {};
    sPORT_PROTOCOL sock_protocols[PORTLINK_SOCKETS] = {};
    const bool sockets_read = portlink::read_all_sock_configs(sock_configs, sock_protocols);
    for (int socket = 1; socket <= PORTLINK_SOCKETS; ++socket) {
        const int port = portlink::port_of_socket(socket);
        // wanted and m_channels are both indexed by port number, sockets included, through
        // port_of_socket.
        wanted[port - 1] = sock_configs[socket - 1].on_off == 1;
        loop_for(port).call([&] {
            m_channels[port - 1] = std::make_unique<SocketChannel>(socket, sock_configs[socket - 1],
                                                                   sock_protocols[socket - 1], setting(port),
                                                                   sockets_read);
        });
    }
    for (int port = 1; port <= PORTLINK_LAST_PORT; ++port) {
        if (!wanted[port - 1])
            continue;
        // Under "/sleep" nothing is opened, so every wanted port is written off. Otherwise only a
        // port that is absent or fails to open is written off.
        const bool opened = !m_options.sleep && loop_for(port).call([&] {
            return channel(port)->present() && channel(port)->open() == 1;
        });
        if (!opened)
            write_on_off(port, 0);
    }
}

// Example: ports 1, 3 and 5 go to loop 0 and ports 2, 4 and 6 to loop 1, the same split that
// each_port_of walks.
PortLoop& PortServer::loop_for(int port)
{
    // A port out of range goes to the first loop, whose command refuses it.
    return *m_loops[portlink::is_channel_port(port) ? static_cast<size_t>(port - 1) % kPortLoops : 0];
}

template <class Visit>
void PortServer::each_port_of(size_t loop, Visit visit)
{
    // Loop k visits ports k + 1, k + 1 + kPortLoops, and so on.
    for (int port = static_cast<int>(loop) + 1; port <= PORTLINK_LAST_PORT; port += static_cast<int>(kPortLoops))
        visit(port);
}

template <class Visit>
void PortServer::each_channel(Visit visit)
{
    for (size_t k = 0; k < m_loops.size(); ++k) {
        // Loop by loop, each on its own thread and waited for, so visit sees the ports grouped by
        // loop, not in port order.
        m_loops[k]->call([&] {
            each_port_of(k, [&](int port) {
                if (m_channels[port - 1])
                    visit(*m_channels[port - 1]);
            });
        });
    }
}

void PortServer::drop_channels()
{
    for (size_t k = 0; k < m_loops.size(); ++k) {
        // The channels and the switcher watch are destroyed on their loop's thread before the loop
        // itself goes; a second call finds no loops and does nothing.
        m_loops[k]->call([this, k] {
            m_switcher_watches[k].reset();
            each_port_of(k, [this](int port) { m_channels[port - 1].reset(); });
        });
    }
    m_switcher_watches.clear();
    m_loops.clear();
}

void PortServer::on_loop_message(size_t loop, const MSG& msg)
{
    // A client's text, left in a serial port's parsed block: the message
    // does not say which port, so every text waiting on the ports of the
    // loop it came to (the one the block names) goes.
    if (msg.message != channel_messages().write_serial_data || msg.hwnd)
        return;
    // Runs on this loop's thread, so it visits only the ports this loop owns.
    each_port_of(loop, [this](int port) {
        if (Channel* serial = is_serial_port(port) ? channel(port) : nullptr; serial && serial->present())
            serial->write_text_to_send();
    });
}

LRESULT CALLBACK PortServer::window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PortServer* server = g_server;
    // Messages for any other window, or when there is no server, go to the default procedure.
    if (!server || window != server->m_window)
        return DefWindowProc(window, message, wParam, lParam);
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Only a command that succeeded and is not a write refreshes the list, and not once the
        // server has closed.
        const LRESULT result = server->on_copy_data(data);
        // A text to send changes nothing the list shows.
        if (result && data->dwData != SRV_CMD_COM_WRITE && data->dwData != SRV_CMD_SOCK_WRITE && !server->m_closed)
            server->show_ports();
        return result;
    }
    case WM_CLOSE:
        server->close_by_operator();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command's wParam are used by the system, so they are
        // masked off.
        if ((wParam & 0xFFF0) == system_description_command) {
            server->show_system_description();
            return 0;
        }
        break;
    case WM_SIZE:
        server->on_size(wParam);
        return 0;
    case kTrayMessage:
        server->on_tray_icon(lParam);
        return 0;
    case WM_SETFOCUS:
        // The keyboard belongs to the port list, from the start and whenever
        // the window is active again.
        if (HWND list = server->m_view.list())
            SetFocus(list);
        return 0;
    case WM_NOTIFY:
        if (lParam) {
            const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
            if (const int port = server->m_view.activated_port(header)) {
                server->edit_port_settings(port);
                return 0;
            }
            if (server->m_view.on_notify(header))
                return 0;
        }
        break;
    case kRecordsMessage:
        server->m_view.show_records();
        return 0;
    case kPortsChangedMessage:
        if (!server->m_closed)
            server->show_ports();
        return 0;
    case kLineErrorMessage:
        if (!server->m_closed)
            server->show_line_error(static_cast<int>(wParam));
        return 0;
    default:
        // Registered message ids are known only at run time, so they cannot be case labels; a zero
        // id is never matched.
        if (message == server->m_onclose_message && message != 0) {
            server->close_if_unused();
            return 0;
        }
        if (message == channel_messages().notify_synchro && message != 0) {
            helm::kernel::trace("Portserver: the PC's clock was set from GPS time\n");
            return 0;
        }
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT PortServer::on_copy_data(const COPYDATASTRUCT* data)
{
    // After shut_down, every command is refused.
    if (!data || !data->lpData || m_closed)
        return 0;
    // Taken here, while the window thread handles the message, and passed into the loop's call.
    const DWORD sender = helm::user::sending_thread();
    switch (data->dwData) {
    case SRV_CMD_COM_CONFIG:
    case SRV_CMD_COM_ON:
    case SRV_CMD_COM_OFF:
    case SRV_CMD_COM_WRITE: {
        // The payload must be exactly one command. It is copied out, since lpData belongs to the
        // sender's message.
        if (data->cbData != sizeof(sCOM_CMD))
            return 0;
        sCOM_CMD command;
        std::memcpy(&command, data->lpData, sizeof command);
        // A port out of range goes to loop 0, where serial_command refuses it.
        return loop_for(command.port).call([&] { return serial_command(data->dwData, command, sender); });
    }
    case SRV_CMD_SOCK_CONFIG:
    case SRV_CMD_SOCK_ON:
    case SRV_CMD_SOCK_OFF:
    case SRV_CMD_SOCK_WRITE: {
        if (data->cbData != sizeof(sSOCK_CMD))
            return 0;
        sSOCK_CMD command;
        std::memcpy(&command, data->lpData, sizeof command);
        return loop_for(command.port).call([&] { return socket_command(data->dwData, command, sender); });
    }
    default:
        return 0;
    }
}

Channel* PortServer::channel(int port) const
{
    return portlink::is_channel_port(port) ? m_channels[port - 1].get() : nullptr;
}

LRESULT PortServer::serial_command(ULONG_PTR code, const sCOM_CMD& command, DWORD sender)
{
    if (!is_serial_port(command.port))
        return 0;
    if (code != SRV_CMD_COM_CONFIG)
        return switch_or_write(command.port,
                               code == SRV_CMD_COM_ON    ? Switch::on
                               : code == SRV_CMD_COM_OFF ? Switch::off
                                                         : Switch::write,
                               sender);
    auto* serial = static_cast<SerialChannel*>(channel(command.port));
    if (!serial || !serial->present())
        return 0;
    // The new settings are checked against the port's current configuration.
    if (!configuration_is_valid(serial->config(), command.config)) {
        helm::kernel::trace("Portserver: COM%d: settings refused (baud %d, parity %d, stop code %d, %d data bits)\n",
                            command.port, static_cast<int>(command.config.baud),
                            static_cast<int>(command.config.parity), static_cast<int>(command.config.stop_bits),
                            static_cast<int>(command.config.data_bits));
        return 0;
    }
    // Each buffer is one byte longer than its fixed field, so the copies are always
    // NUL-terminated.
    char name[sizeof command.protocol.name + 1] = {};
    char options[sizeof command.protocol.options + 1] = {};
    std::memcpy(name, command.protocol.name, sizeof command.protocol.name);
    std::memcpy(options, command.protocol.options, sizeof command.protocol.options);
    serial->configure(command.config, name, options);
    return 1;
}

LRESULT PortServer::socket_command(ULONG_PTR code, const sSOCK_CMD& command, DWORD sender)
{
    if (!is_socket_port(command.port))
        return 0;
    // Every socket command, whatever its code, first has the socket make its blocks.
    if (auto* socket = static_cast<SocketChannel*>(channel(command.port)))
        socket->make_blocks();
    if (code != SRV_CMD_SOCK_CONFIG)
        return switch_or_write(command.port,
                               code == SRV_CMD_SOCK_ON    ? Switch::on
                               : code == SRV_CMD_SOCK_OFF ? Switch::off
                                                          : Switch::write,
                               sender);
    auto* socket = static_cast<SocketChannel*>(channel(command.port));
    if (!socket || !socket->present())
        return 0;
    // Only modes up to UDP broadcast and IP ports from 0 to 65535 are accepted.
    if (command.config.connection_mode > SOCK_MODE_UDP_BROADCAST || command.config.ip_port < 0 ||
        command.config.ip_port > 65535)
        return 0;
    char name[sizeof command.protocol.name + 1] = {};
    std::memcpy(name, command.protocol.name, sizeof command.protocol.name);
    socket->configure(command.config, name);
    return 1;
}

LRESULT PortServer::switch_or_write(int port, Switch what, DWORD sender)
{
    Channel* target = channel(port);
    if (!target || !target->present())
        return 0;
    switch (what) {
    case Switch::on:
        // A port that is already on answers 1 and keeps whichever client was recorded as switching
        // it on.
        if (!target->is_on()) {
            if (target->open() != 1)
                return 0;
            target->set_switched_on_by(sender);
            write_on_off(port, 1);
        }
        return 1;
    case Switch::off:
        if (target->is_on()) {
            if (target->close() != 1)
                return 0;
            // No client is recorded as having switched the port on any more.
            target->set_switched_on_by(0);
            write_on_off(port, 0);
        }
        return 1;
    case Switch::write:
        return target->write_text_to_send() >= 0 ? 1 : 0;
    }
    return 0;
}

void PortServer::write_on_off(int port, int on) { portlink::write_on_off(port, on); }

int PortServer::subscriber_count()
{
    // The window's own monitor is no client.
    const DWORD monitor = m_view.monitor_thread();
    int count = 0;
    each_channel([&](Channel& channel) {
        if (!channel.present())
            return;
        // Dead subscribers are pruned while counting, and the monitor's thread is left out of the
        // count.
        count += channel.parsed_block().prune_dead_subscribers(monitor);
        count += channel.raw_block().prune_dead_subscribers(monitor);
    });
    return count;
}

void PortServer::show_ports()
{
    std::vector<PortsView::Row> rows;
    each_channel([&](Channel& channel) {
        if (channel.present())
            rows.push_back({channel.port(), channel.is_on(), channel.settings_text(), protocol_text(channel.protocol()),
                            channel.gone()});
    });
    // each_channel visits the ports by loop, so the rows are sorted by port for the view.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.port < b.port; });
    m_view.show_ports(rows);
}

template <class Run>
auto PortServer::modal(Run run)
{
    // While this is set, new dialogs and tray menus are refused, and close_if_unused only records
    // a close request.
    m_in_modal = true;
    const auto result = run();
    m_in_modal = false;
    // A client's close request that came during the dialog is tried now.
    if (m_close_waiting) {
        m_close_waiting = false;
        close_if_unused();
    }
    return result;
}

void PortServer::on_size(WPARAM kind)
{
    // The monitor is told of the tray before of the size, so that it keeps
    // its port (and the spy view its lines) on the way in and out.
    if (kind == SIZE_MINIMIZED) {
        // If the tray cannot take the window, the view stays out of tray mode.
        if (!m_closed && m_tray.take(m_window))
            m_view.set_in_tray(true);
        m_view.layout(true);
    } else {
        m_view.layout(false);
        if (m_tray.in_tray()) {
            // The window has left the tray, so the icon is given back.
            m_tray.give_back();
            m_view.set_in_tray(false);
        }
    }
}

void PortServer::on_tray_icon(LPARAM mouse_message)
{
    if (m_closed || m_in_modal)
        return;
    // The tray's menu runs through modal, so a close request is held back while the menu is open.
    const ServerTray::Ask ask = modal([&] { return m_tray.on_callback(mouse_message); });
    if (m_closed)  // a client's close request came meanwhile
        return;
    switch (ask) {
    case ServerTray::Ask::restore:
        ShowWindow(m_window, SW_RESTORE);
        break;
    case ServerTray::Ask::close:
        close_by_operator();
        break;
    case ServerTray::Ask::nothing: break;
    }
}

bool PortServer::close_if_unused()
{
    if (m_in_modal) {
        m_close_waiting = true;
        return false;
    }
    // Returns true only when it has shut the server down.
    if (m_closed || subscriber_count() > 0)
        return false;
    shut_down();
    return true;
}

bool PortServer::close_by_operator()
{
    if (m_closed || m_in_modal)
        return false;
    // With clients still subscribed, the operator is asked, with No as the default button; with
    // none, the server closes at once.
    if (subscriber_count() > 0 && modal([&] {
            return MessageBox(m_window, server_text(IDS_CLOSE_QUESTION).c_str(), P_GetStringFromDLLTable(IDS_SERVER_NAME),
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        }) != IDYES)
        return m_closed;  // a client's close request may have come meanwhile
    if (!m_closed)
        shut_down();
    return true;
}

void PortServer::edit_port_settings(int port)
{
    if (m_closed || m_in_modal || !is_serial_port(port))
        return;
    // The settings are copied out for the dialog, which runs on this
    // thread, and taken back after it.
    sCOM_CONFIG settings{};
    std::string name;
    PortLoop& loop = loop_for(port);
    const bool can_edit = loop.call([&] {
        auto* serial = static_cast<SerialChannel*>(channel(port));
        // Only a present serial port that is off can be edited. Its settings and name are copied
        // on the loop thread.
        if (!serial || !serial->present() || serial->is_on())
            return false;
        settings = serial->config();
        name = serial->port_name();
        return true;
    });
    // A cancelled dialog, or a close during it, leaves the port unchanged.
    if (!can_edit || !modal([&] { return run_comm_settings_dialog(m_window, name, settings); }) || m_closed)
        return;
    loop.call([&] {
        if (auto* serial = static_cast<SerialChannel*>(channel(port)))
            serial->take_line_settings(settings);
    });
    show_ports();
}

void PortServer::show_line_error(int port)
{
    const char* text = "Failed to create event for thread!";
    const char* caption = "TTY Error!";
    // A MessageBox that could not be shown returns 0, and the error goes to the trace instead.
    if (!modal([&] { return MessageBox(m_window, text, caption, MB_OK | MB_ICONWARNING); }))
        helm::kernel::trace("Portserver: COM%d: %s: %s\n", port, caption, text);
}

void PortServer::show_system_description()
{
    if (!m_closed && !m_in_modal)
        modal([&] { return open_system_description(m_window, system_description_command); });
}

void PortServer::shut_down()
{
    // Set first, so every message handled from here on finds the server closed.
    m_closed = true;
    m_tray.give_back();
    m_view.destroy();
    // The settings are saved on each loop's thread before the channels go.
    each_channel([](Channel& channel) {
        if (channel.present())
            channel.save_settings();
    });
    drop_channels();
    // The traces are whole on disk before anyone can see the server gone.
    if (m_trace.log) {
        std::fclose(m_trace.log);
        m_trace.log = nullptr;
    }
    if (m_options.synchro)
        F_saveSynchroIniFile();
    // m_window is cleared, so the destructor does not destroy it again and window_proc no longer
    // finds the server's window.
    DestroyWindow(m_window);
    m_window = nullptr;
    // Broadcast only after the log is closed and the channels are dropped.
    PostMessage(HWND_BROADCAST, channel_messages().notify_appclose, 0, 0);
    // Ends run's message loop with exit code 0.
    PostQuitMessage(0);
}

}  // namespace helm::portserver
