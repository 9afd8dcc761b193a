// Portserver's application: the serial channels of ports 1 to 32 and the
// socket channels of ports 33 to 37, the main window that carries out the
// remote commands of Portlink (WM_COPYDATA codes 100 to 103 and 900 to 903)
// and shows the ports and the spy view, the on/off state kept in the
// settings file, and the close: on request once no client thread is
// subscribed, by the operator after a question while one is.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "port_loop.h"
#include "ports_view.h"
#include "serial_channel.h"
#include "server_tray.h"
#include "socket_channel.h"

namespace helm::portserver {

struct ServerOptions {
    bool remote = false;   // started by a client program
    bool logging = false;  // a line per frame in the log file
    bool synchro = false;  // run on the synchro settings, the user's put back after
    bool sleep = false;    // every port off at start

    // The words may follow each other without blanks ("/remote/sleep").
    static ServerOptions parse(const std::string& commandLine);
};

class PortServer {
public:
    explicit PortServer(const ServerOptions& options);
    ~PortServer();
    PortServer(const PortServer&) = delete;
    PortServer& operator=(const PortServer&) = delete;

    // Reads the settings, builds the channels, switches on the ports the
    // settings say are on (none under "/sleep"), creates the window and
    // broadcasts the start. False when the window cannot be made.
    bool start();
    // The message loop, until the server has closed: the exit code.
    int run();

    // One remote command; the answer SendMessage gives back.
    LRESULT on_copy_data(const COPYDATASTRUCT* data);
    // The close request: closes when no client thread is subscribed any
    // more (threads of processes that have gone are taken off first).
    bool close_if_unused();
    // The operator closes the window: while client threads are subscribed,
    // only after saying yes to the question.
    bool close_by_operator();
    // The operator opens a port of the list: a serial port that is off
    // gets the dialog of its communication settings.
    void edit_port_settings(int port);
    // A port that opened but whose line cannot be waited for: the box
    // "TTY Error!", or with no operator to see it a trace line.
    void show_line_error(int port);
    // The system menu's entry: the system description, modal on the window.
    void show_system_description();
    HWND window() const { return m_window; }
    const PortsView& view() const { return m_view; }
    bool in_tray() const { return m_tray.in_tray(); }

private:
    static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    enum class Switch { on, off, write };
    // `sender`: the client thread that sent the command (see
    // Channel::set_switched_on_by).
    LRESULT serial_command(ULONG_PTR code, const sCOM_CMD& command, DWORD sender);
    LRESULT socket_command(ULONG_PTR code, const sSOCK_CMD& command, DWORD sender);
    // Codes 101 to 103 and 901 to 903: the same for both families.
    LRESULT switch_or_write(int port, Switch what, DWORD sender = 0);
    int subscriber_count();
    void write_on_off(int port, int on);
    void show_ports();
    // WM_SIZE: minimised to the tray when the desktop has one; back from it.
    void on_size(WPARAM kind);
    void on_tray_icon(LPARAM mouse_message);
    void shut_down();
    template <class Run>
    auto modal(Run run);

    // A loop's thread: a message posted to it (a client's text to send).
    void on_loop_message(size_t loop, const MSG& msg);
    void build_channels();
    // The loop that owns `port`'s channel.
    PortLoop& loop_for(int port);
    // Calls visit(port) for every port the loop owns.
    template <class Visit>
    static void each_port_of(size_t loop, Visit visit);
    // Calls visit(channel) for every channel built, on its own loop's
    // thread, loop by loop.
    template <class Visit>
    void each_channel(Visit visit);

    ServerOptions m_options;
    std::string m_settings_file;
    ChannelTrace m_trace;
    // The ports are shared out over the loops, port p to loop (p - 1) mod
    // their number: a line waits only behind the lines of its own loop.
    // Before the channels, which live on their loop's thread and go
    // before it.
    std::vector<std::unique_ptr<PortLoop>> m_loops;
    // The channel of port p (1..37) at p - 1, null for a port not built;
    // used on its loop's thread only.
    Channel* channel(int port) const;
    std::array<std::unique_ptr<Channel>, PORTLINK_LAST_PORT> m_channels;
    class SwitcherWatch;
    std::vector<std::unique_ptr<SwitcherWatch>> m_switcher_watches;  // one per loop, on its thread
    void drop_channels();
    HWND m_window = nullptr;
    PortsView m_view;
    ServerTray m_tray;
    UINT m_onclose_message = 0;
    bool m_closed = false;
    // While a dialog or question of the window runs its loop, a close
    // request waits for its end: the caller may still use what a close
    // would take down.
    bool m_in_modal = false;
    bool m_close_waiting = false;
};

}  // namespace helm::portserver
