/*
 * Gives tests a second X client of the server under test: it reads and writes window properties,
 * reports placement, stacking and focus, sends close requests, lays covers over the screen, hashes
 * the cursor image, collects client messages sent to the root, and both reads and owns the
 * clipboard. Each XClient has its own connection. A clipboard owner, once offered, runs on yet
 * another connection served by its own thread, so a read made through the XClient can be answered
 * by it. Every connection opened through open_client is registered with a shared error handler
 * that ignores its protocol errors, and close_client unregisters it.
 */
#include "helm/display/testing/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <chrono>
#include <mutex>
#include <set>

namespace helm::display::testing {
namespace {

// Turns the untyped handle stored by XClient back into an Xlib Display.
Display* dpy(void* display) { return static_cast<Display*>(display); }

// A window of another program can go away between the moment it is listed
// and a request about it (a race the protocol allows). On the connections
// of this client such an error only makes the request fail, as a window
// manager takes it; Xlib's own handler would end the test program, with
// nothing told and its children left running. Errors on other connections
// go to the handler that was there before.
std::mutex g_clients_mutex;
// Connections whose errors client_error swallows, each kept from its open until just after its
// close.
std::set<Display*> g_clients;
// The handler that was in place before the first open_client, set once.
XErrorHandler g_previous_handler = nullptr;

// Returning 0 makes Xlib drop the error, so the failed request simply has no effect. The previous
// handler is copied under the lock and called outside it, so foreign handler code never runs with
// the mutex held.
int client_error(Display* display, XErrorEvent* error)
{
    XErrorHandler previous;
    {
        std::lock_guard lock(g_clients_mutex);
        if (g_clients.count(display))
            return 0;
        previous = g_previous_handler;
    }
    return previous ? previous(display, error) : 0;
}

Display* open_client(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return nullptr;
    std::lock_guard lock(g_clients_mutex);
    // Xlib has one error handler per process, so it is installed once, by the first open; the
    // static's initialiser runs only on that first call, and the handler it replaces is kept for
    // other connections.
    static const bool installed = [] {
        g_previous_handler = XSetErrorHandler(client_error);
        return true;
    }();
    (void)installed;
    g_clients.insert(display);
    return display;
}

void close_client(Display* display)
{
    if (!display)
        return;
    // Closing before erasing keeps the connection in the set while XCloseDisplay still talks to
    // the server, so errors it reports are still swallowed.
    XCloseDisplay(display);
    std::lock_guard lock(g_clients_mutex);
    g_clients.erase(display);
}

// Waits for an event on the connection at most `timeout_ms`.
bool wait_event(Display* display, int timeout_ms)
{
    // XPending flushes output and reads what has arrived; events already queued return at once,
    // without polling.
    if (XPending(display))
        return true;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // A readable socket is not yet an event: the bytes may be a reply or an error, so XPending
    // decides after poll reports data. A poll time-out or failure gives false.
    return poll(&fd, 1, timeout_ms) > 0 && XPending(display);
}

}  // namespace

// The clipboard's owner: a connection and thread of its own that answers
// the requests of other programs.
struct XClient::Owner {
    Owner(const std::string& name, const std::map<std::string, std::string>& targets, int answer_after_ms)
        : display(open_client(name)), delay_ms(answer_after_ms)
    {
        // A failed open leaves the owner idle: no window and no thread, and the destructor has
        // nothing to join.
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        for (const auto& [target, bytes] : targets)
            offered[XInternAtom(display, target.c_str(), False)] = bytes;
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        targets_atom = XInternAtom(display, "TARGETS", False);
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        // The sync puts the ownership in force before the constructor returns, so a read started
        // right after reaches this owner.
        XSync(display, False);
        // The thread starts last, once every field it reads is set.
        thread = std::thread([this] { serve(); });
    }
    ~Owner()
    {
        // serve checks stop at least every 20 ms while waiting and every 10 ms during a delay, so
        // the join returns soon.
        stop = true;
        if (thread.joinable())
            thread.join();
        close_client(display);
    }
    void serve()
    {
        while (!stop) {
            if (!wait_event(display, 20))
                continue;
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionRequest)
                continue;
            // A slow program: the first request is answered late.
            for (int waited = 0; waited < delay_ms && !stop; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Only the first request waits: with answer_after_ms at 250 it sleeps 25 times 10 ms,
            // and later requests are answered at once.
            delay_ms = 0;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None in the reply tells the requestor the conversion was refused; it stays for a
            // target that is neither TARGETS nor offered.
            reply.xselection.property = None;
            if (request.target == targets_atom) {
                // TARGETS answers with itself first, then the offered atoms in ascending atom
                // order, as 32-bit atoms.
                std::vector<Atom> list{targets_atom};
                for (const auto& [target, bytes] : offered)
                    list.push_back(target);
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
                reply.xselection.property = request.property;
            } else if (auto it = offered.find(request.target); it != offered.end()) {
                // Offered bytes go out as 8-bit data typed with the requested target.
                XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(it->second.data()),
                                static_cast<int>(it->second.size()));
                reply.xselection.property = request.property;
            }
            // With no event mask the reply goes to the client that created the requestor window.
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            // Flushed now, so the reply does not wait for the next loop's XPending.
            XFlush(display);
        }
    }
    Display* display;
    // Milliseconds the next request waits; zeroed after the first.
    int delay_ms;
    Window window = 0;
    Atom clipboard = None, targets_atom = None;
    std::map<Atom, std::string> offered;
    // Set by the destructor and read by the serving thread.
    std::atomic<bool> stop{false};
    std::thread thread;
};

XClient::XClient(const std::string& display) : m_display(open_client(display)) {}

XClient::~XClient()
{
    // The owner's thread is stopped and joined and its connection closed before this connection
    // goes.
    m_owner.reset();
    close_client(dpy(m_display));
}

unsigned long XClient::root() const { return DefaultRootWindow(dpy(m_display)); }
void XClient::sync() { XSync(dpy(m_display), False); }
// Interns the name, creating the atom when the server does not have it yet.
unsigned long XClient::atom(const char* name) { return XInternAtom(dpy(m_display), name, False); }

std::string XClient::text_property(unsigned long window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length is counted in 32-bit units, so up to 256 KiB of text is read. Only 8-bit data
    // counts as text; a missing property or another format gives an empty string.
    if (XGetWindowProperty(dpy(m_display), window, atom(name), 0, 1 << 16, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        format == 8 && data)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

std::vector<long> XClient::values_property(unsigned long window, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Xlib hands 32-bit property items back as longs, one per item, so count longs are read even
    // where long is 64 bits. Other formats give an empty vector.
    if (XGetWindowProperty(dpy(m_display), window, atom(name), 0, 1 << 20, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        format == 32 && data) {
        const long* list = reinterpret_cast<const long*>(data);
        values.assign(list, list + count);
    }
    if (data)
        XFree(data);
    return values;
}

std::vector<std::string> XClient::atoms_property(unsigned long window, const char* name)
{
    std::vector<std::string> names;
    for (long value : values_property(window, name)) {
        char* text = XGetAtomName(dpy(m_display), static_cast<Atom>(value));
        // An atom with no name keeps its place as an empty string, so positions match the
        // property's values.
        names.push_back(text ? text : "");
        if (text)
            XFree(text);
    }
    return names;
}

void XClient::set_values_property(unsigned long window, const char* name, const char* type,
                                  const std::vector<long>& values)
{
    // An empty vector writes a property of length zero rather than deleting it.
    XChangeProperty(dpy(m_display), window, atom(name), atom(type), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

void XClient::set_atoms_property(unsigned long window, const char* name, const std::vector<std::string>& atoms)
{
    std::vector<long> values;
    for (const auto& a : atoms)
        values.push_back(static_cast<long>(atom(a.c_str())));
    XChangeProperty(dpy(m_display), window, atom(name), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

XClient::Geometry XClient::geometry(unsigned long window)
{
    Geometry g;
    XWindowAttributes attributes{};
    // A window that is gone gives the Geometry as default-constructed.
    if (!XGetWindowAttributes(dpy(m_display), window, &attributes))
        return g;
    Window child;
    // The window's inside origin is translated to root coordinates, which stays right when a
    // window manager has reparented it into a frame.
    XTranslateCoordinates(dpy(m_display), window, root(), 0, 0, &g.x, &g.y, &child);
    g.width = attributes.width;
    g.height = attributes.height;
    g.viewable = attributes.map_state == IsViewable;
    g.override_redirect = attributes.override_redirect != 0;
    return g;
}

std::vector<unsigned long> XClient::top_windows()
{
    Window root_return, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> top_first;
    // XQueryTree lists children from the bottom of the stacking order to the top; reversing puts
    // the topmost first, so a smaller index means higher. A failed query gives an empty list.
    if (XQueryTree(dpy(m_display), root(), &root_return, &parent, &children, &count)) {
        for (unsigned int i = count; i > 0; --i)
            top_first.push_back(children[i - 1]);
        if (children)
            XFree(children);
    }
    return top_first;
}

void XClient::move_resize(unsigned long window, int x, int y, int width, int height)
{
    XMoveResizeWindow(dpy(m_display), window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void XClient::ask_to_close(unsigned long window)
{
    // WM_PROTOCOLS carrying WM_DELETE_WINDOW is the close request of the window-manager protocol;
    // the program may answer it or not.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = atom("WM_PROTOCOLS");
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy(m_display), window, False, NoEventMask, &message);
}

// If the window later stops being viewable, focus passes to its parent.
void XClient::focus(unsigned long window) { XSetInputFocus(dpy(m_display), window, RevertToParent, CurrentTime); }

unsigned long XClient::focused()
{
    Window window = None;
    int revert = 0;
    XGetInputFocus(dpy(m_display), &window, &revert);
    return window;
}

unsigned long XClient::cover(int x, int y, int width, int height)
{
    XSetWindowAttributes attributes{};
    // override_redirect keeps a window manager from reparenting or moving the cover, so it lands
    // exactly on the given rectangle.
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00FF00FF;
    Window window = XCreateWindow(dpy(m_display), root(), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
    // Mapped at the top of the stacking order, above every sibling present.
    XMapRaised(dpy(m_display), window);
    return window;
}

void XClient::uncover(unsigned long window) { XDestroyWindow(dpy(m_display), window); }

unsigned long XClient::cursor_digest()
{
    XFixesCursorImage* image = XFixesGetCursorImage(dpy(m_display));
    // 0 when XFixes returns no image.
    if (!image)
        return 0;
    // Seeding with the size tells apart images whose pixels match but whose shapes differ, such as
    // 2x1 and 1x2. The arithmetic wraps modulo the range of unsigned long.
    unsigned long digest = static_cast<unsigned long>(image->width) * 31 + image->height;
    for (unsigned i = 0; i < static_cast<unsigned>(image->width) * image->height; ++i)
        digest = digest * 131 + image->pixels[i];
    XFree(image);
    return digest;
}

void XClient::watch_window_manager_requests()
{
    // Clients send window-manager requests as client messages to the root with substructure masks;
    // selecting SubstructureNotify makes this connection a receiver. The sync puts the selection
    // in force before the caller triggers requests.
    XSelectInput(dpy(m_display), root(), SubstructureNotifyMask);
    XSync(dpy(m_display), False);
}

std::optional<std::pair<std::string, std::array<long, 5>>> XClient::next_request(int timeout_ms)
{
    // The deadline is fixed once, so skipped events do not stretch the total wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !wait_event(dpy(m_display), static_cast<int>(left.count())))
            return std::nullopt;
        XEvent event;
        XNextEvent(dpy(m_display), &event);
        // Other root events, such as the structure notifications the selection also brings, are
        // dropped.
        if (event.type != ClientMessage)
            continue;
        char* name = XGetAtomName(dpy(m_display), event.xclient.message_type);
        // The message type's name and all five data longs are returned; a time-out gives nullopt.
        std::pair<std::string, std::array<long, 5>> request{name ? name : "", {}};
        if (name)
            XFree(name);
        for (int i = 0; i < 5; ++i)
            request.second[static_cast<size_t>(i)] = event.xclient.data.l[i];
        return request;
    }
}

void XClient::offer_clipboard(const std::map<std::string, std::string>& targets, int answer_after_ms)
{
    // The old owner is torn down first, so its thread no longer answers by the time the new one
    // takes the selection.
    m_owner.reset();
    // DisplayString names this connection's server, so the owner connects to the same one.
    m_owner = std::make_unique<Owner>(DisplayString(dpy(m_display)), targets, answer_after_ms);
}

std::optional<std::string> XClient::read_clipboard(const char* target, int timeout_ms)
{
    Display* display = dpy(m_display);
    // A throwaway window receives the conversion, so its SelectionNotify is told apart from others
    // and the property lands on nothing else.
    Window window = XCreateSimpleWindow(display, root(), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = atom("TEST_CLIPBOARD");
    // With no owner the server itself answers with a SelectionNotify whose property is None.
    XConvertSelection(display, atom("CLIPBOARD"), atom(target), property, window, CurrentTime);
    XFlush(display);
    std::optional<std::string> result;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !wait_event(display, static_cast<int>(left.count())))
            break;
        XEvent event;
        XNextEvent(display, &event);
        // Events for other windows are consumed here and not kept.
        if (event.type != SelectionNotify || event.xselection.requestor != window)
            continue;
        if (event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // Delete set to True removes the property once read; the length allows 64 MiB.
            if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                                   &count, &after, &data) == Success &&
                data) {
                // Xlib returns 32-bit items as longs, so the byte length is count times
                // sizeof(long) there, and count times 1 or 2 for 8- and 16-bit data.
                const size_t item = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
                result = std::string(reinterpret_cast<const char*>(data), count * item);
            }
            if (data)
                XFree(data);
        }
        // The first matching reply ends the wait whether it carried data or a refusal; a refusal
        // or a time-out leaves nullopt.
        break;
    }
    XDestroyWindow(display, window);
    return result;
}

}  // namespace helm::display::testing
