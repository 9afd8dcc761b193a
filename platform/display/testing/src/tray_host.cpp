/*
 * The constructor opens a connection of its own, interns the atoms, takes the tray selection with
 * an unmapped manager window and broadcasts MANAGER, then starts a thread running `run`. That
 * thread drains X events: dock requests sent to the manager add an icon, a destroyed or
 * reparented-away icon is removed, and property changes refresh names. It then sleeps in poll on
 * the X socket and an eventfd. The destructor rings the eventfd and joins the thread before it
 * destroys the manager and closes the display. `places` is shared between that thread and
 * `docked()` under `mutex`.
 */
#include "helm/display/testing/tray_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace helm::display::testing {

namespace {

// The opcode in data.l[1] of a _NET_SYSTEM_TRAY_OPCODE message, the XEMBED message sent to a newly
// embedded icon, and the flag bit in the second long of _XEMBED_INFO.
constexpr long request_dock = 0;
constexpr long xembed_embedded_notify = 0;
constexpr long xembed_mapped = 1;

}  // namespace

struct TrayHost::State {
    Display* display = nullptr;
    Window manager = None;
    Atom selection = None, opcode = None, manager_atom = None, xembed = None, xembed_info = None;
    Atom net_wm_name = None, utf8 = None;
    // The eventfd that ends `run`; -1 when it could not be made.
    int wake = -1;
    bool owns = false;
    std::thread thread;

    // One docked icon: `socket` is the tray's window the icon is reparented into, and `slot` fixes
    // its x position.
    struct Place {
        Docked docked;
        Window socket = None;
        int slot = 0;
    };
    mutable std::mutex mutex;
    std::vector<Place> places;

    void run();
    void dock(Window icon);
    void undock(Window icon);
    std::string name_of(Window icon);
    int free_slot() const;
};

TrayHost::TrayHost(const std::string& display) : m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.display = XOpenDisplay(display.c_str());
    if (!s.display)
        return;
    Display* d = s.display;
    s.selection = XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False);
    s.opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    s.manager_atom = XInternAtom(d, "MANAGER", False);
    s.xembed = XInternAtom(d, "_XEMBED", False);
    s.xembed_info = XInternAtom(d, "_XEMBED_INFO", False);
    s.net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
    s.utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(d);
    // A 1x1 window that is never mapped; it only owns the selection and receives the dock
    // requests.
    s.manager = XCreateSimpleWindow(d, root, -1, -1, 1, 1, 0, 0, 0);
    XSelectInput(d, s.manager, StructureNotifyMask);
    XSetSelectionOwner(d, s.selection, s.manager, CurrentTime);
    // Ownership is read back rather than assumed; `started()` reports it.
    s.owns = XGetSelectionOwner(d, s.selection) == s.manager;
    // The MANAGER broadcast on the root carries the selection in l[1] and the manager window in
    // l[2], so icons waiting for a tray can find it.
    if (s.owns) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = root;
        event.xclient.message_type = s.manager_atom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = static_cast<long>(s.selection);
        event.xclient.data.l[2] = static_cast<long>(s.manager);
        XSendEvent(d, root, False, StructureNotifyMask, &event);
    }
    // All of this thread's requests are done before the event thread starts using the same
    // connection.
    XSync(d, False);
    s.wake = eventfd(0, EFD_CLOEXEC);
    // `s` lives on the heap behind `m_state`, so the reference stays valid until the destructor
    // joins.
    s.thread = std::thread([&s] { s.run(); });
}

TrayHost::~TrayHost()
{
    State& s = *m_state;
    if (!s.display)
        return;
    const uint64_t one = 1;
    // Making the eventfd readable wakes `run` out of poll so that it returns.
    [[maybe_unused]] const ssize_t rung = s.wake >= 0 ? write(s.wake, &one, sizeof one) : 0;
    if (s.thread.joinable())
        s.thread.join();
    // The selection goes with its window.
    XDestroyWindow(s.display, s.manager);
    XCloseDisplay(s.display);
    if (s.wake >= 0)
        close(s.wake);
}

bool TrayHost::started() const { return m_state->display && m_state->owns; }

std::vector<TrayHost::Docked> TrayHost::docked() const
{
    // The copy is made under the lock, so the caller gets a consistent snapshot.
    std::lock_guard lock(m_state->mutex);
    std::vector<Docked> out;
    for (const auto& place : m_state->places)
        out.push_back(place.docked);
    return out;
}

void TrayHost::State::run()
{
    const int x_fd = ConnectionNumber(display);
    for (;;) {
        // Events Xlib has already buffered would not make the socket readable, so the queue is
        // drained before each poll.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.window == manager &&
                event.xclient.message_type == opcode && event.xclient.data.l[1] == request_dock) {
                dock(static_cast<Window>(event.xclient.data.l[2]));
            } else if (event.type == DestroyNotify) {
                undock(event.xdestroywindow.window);
            } else if (event.type == ReparentNotify) {
                std::unique_lock lock(mutex);
                const bool away = std::any_of(places.begin(), places.end(), [&](const Place& p) {
                    return p.docked.icon == event.xreparent.window && p.socket != event.xreparent.parent;
                });
                // Released before `undock`, which takes the same non-recursive mutex.
                lock.unlock();
                if (away)
                    undock(event.xreparent.window);
            } else if (event.type == PropertyNotify) {
                // Any property change re-reads the name; the X round trip happens outside the
                // lock.
                const std::string name = name_of(event.xproperty.window);
                std::lock_guard lock(mutex);
                for (auto& place : places)
                    if (place.docked.icon == event.xproperty.window)
                        place.docked.name = name;
            }
        }
        pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake, POLLIN, 0}};
        // A failed poll (an interrupt, say) is simply retried.
        if (poll(fds, 2, -1) < 0)
            continue;
        // The wake ends the loop even when X events are also waiting.
        if (fds[1].revents)
            return;
    }
}

std::string TrayHost::State::name_of(Window icon)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // _NET_WM_NAME is read only as UTF8_STRING, up to 1024 longs; `count` is its item count.
    if (XGetWindowProperty(display, icon, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8)
        name.assign(reinterpret_cast<char*>(data), count);
    if (data)
        XFree(data);
    // Absent or empty, the name falls back to WM_NAME.
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, icon, &plain) && plain) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

// The lowest slot not in use, called with `mutex` held: with slots 0 and 2 taken it returns 1, so
// a freed place is reused.
int TrayHost::State::free_slot() const
{
    for (int slot = 0;; ++slot)
        if (std::none_of(places.begin(), places.end(), [&](const Place& p) { return p.slot == slot; }))
            return slot;
}

void TrayHost::State::dock(Window icon)
{
    XWindowAttributes attributes{};
    // An icon that is already gone is ignored.
    if (!XGetWindowAttributes(display, icon, &attributes))
        return;
    Place place;
    {
        std::lock_guard lock(mutex);
        // A repeated request for an icon already docked is ignored.
        if (std::any_of(places.begin(), places.end(), [&](const Place& p) { return p.docked.icon == icon; }))
            return;
        place.slot = free_slot();
    }
    // The icon keeps the size it asked for, in a socket of that size.
    const int x = first_x + place.slot * spacing, y = first_y;
    XSetWindowAttributes socket_attributes{};
    // Override-redirect keeps the socket where it is placed.
    socket_attributes.override_redirect = True;
    socket_attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    place.socket = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(attributes.width),
                                 static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &socket_attributes);
    // Input is selected before the reparent, so the ReparentNotify and a later DestroyNotify reach
    // `run`.
    XSelectInput(display, icon, StructureNotifyMask | PropertyChangeMask);
    // As trays do: should this tray end, the icon goes back to the root.
    XAddToSaveSet(display, icon);
    XReparentWindow(display, icon, place.socket, 0, 0);
    XMapWindow(display, place.socket);
    // Mapped as its XEMBED_INFO asks (every icon of the suite does).
    long flags = xembed_mapped;
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, icon, xembed_info, 0, 2, False, xembed_info, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 2 && format == 32)
            flags = reinterpret_cast<long*>(data)[1];
        if (data)
            XFree(data);
    }
    if (flags & xembed_mapped)
        XMapWindow(display, icon);
    // XEMBED_EMBEDDED_NOTIFY names the socket as the embedder in l[3].
    XEvent notify{};
    notify.xclient.type = ClientMessage;
    notify.xclient.window = icon;
    notify.xclient.message_type = xembed;
    notify.xclient.format = 32;
    notify.xclient.data.l[0] = CurrentTime;
    notify.xclient.data.l[1] = xembed_embedded_notify;
    notify.xclient.data.l[3] = static_cast<long>(place.socket);
    notify.xclient.data.l[4] = 0;
    XSendEvent(display, icon, False, NoEventMask, &notify);
    // The server has reparented and mapped the icon before it is recorded, so `docked()` never
    // lists an icon that is not yet embedded.
    XSync(display, False);
    // The name is read once here; PropertyNotify keeps it current afterwards.
    place.docked = {icon, x, y, attributes.width, attributes.height, name_of(icon)};
    std::lock_guard lock(mutex);
    places.push_back(place);
}

void TrayHost::State::undock(Window icon)
{
    Window socket = None;
    {
        std::lock_guard lock(mutex);
        // The entry is removed under the lock, and its socket is destroyed outside it.
        auto it = std::find_if(places.begin(), places.end(), [&](const Place& p) { return p.docked.icon == icon; });
        if (it == places.end())
            return;
        socket = it->socket;
        places.erase(it);
    }
    XDestroyWindow(display, socket);
    XFlush(display);
}

}  // namespace helm::display::testing
