/*
 * Mirrors a window of the layer as an X window, and carries changes both ways. apply() creates the
 * X window the first time the look is visible, then sends only what differs from the previous
 * look, which it keeps in m_look. Drawn pixels go in two steps: take_pixels() copies them into
 * m_front under m_pixels_mutex and asks for one flush, and show_pixels() puts them on the X window
 * on the display thread. Going the other way, the note_* methods record what the server reports in
 * m_side under m_side_mutex, and apply_x_side() hands that snapshot to the layer inside an
 * Applying scope.
 */
#include "native_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "connection.h"
#include "helm/user/input.h"
#include "helm/user/winuser.h"

namespace helm::display {
namespace {

// The window whose X-side change this thread is applying now; Applying sets it and restores the
// previous value, so nested scopes unwind correctly.
thread_local HWND t_applying = nullptr;

bool same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
// Clamped to 1 because X rejects a zero width or height; for example, RECT{10,10,10,20} gives a
// width of 1.
int width_of(const RECT& r) { return std::max<int>(1, r.right - r.left); }
int height_of(const RECT& r) { return std::max<int>(1, r.bottom - r.top); }

// A colour as a pixel of the default visual (a true-colour one on every
// server the suite meets).
unsigned long pixel_of(Display* display, COLORREF colour)
{
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // Scales an 8-bit channel to the width of its mask and shifts it into place: for mask 0xF800,
    // shift is 11 and bits is 31, so 255 becomes 0xF800 and 128 becomes 15<<11.
    auto place = [](unsigned long mask, unsigned value) {
        if (!mask)
            return 0ul;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        unsigned long bits = mask >> shift;
        return ((static_cast<unsigned long>(value) * bits / 255) << shift) & mask;
    };
    return place(visual->red_mask, GetRValue(colour)) | place(visual->green_mask, GetGValue(colour)) |
           place(visual->blue_mask, GetBValue(colour));
}

// The Motif hints that turn the window manager's frame off.
struct MotifHints {
    // Laid out as the five format-32 items of _MOTIF_WM_HINTS; only the decorations flag is set,
    // with decorations 0.
    unsigned long flags, functions, decorations;
    long input_mode;
    unsigned long status;
};
constexpr unsigned long motif_hints_decorations = 1ul << 1;

}  // namespace

// Strips the frame that AdjustWindowRectEx adds for the window's styles (client edge left out)
// from the window rectangle. With frame {-4,-23,4,4} and window {100,100,300,200}, the result is
// {104,123,296,196}; the last two steps keep it from turning inside out.
RECT framed_part(HWND window)
{
    RECT part{};
    GetWindowRect(window, &part);
    RECT frame{};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLong(window, GWL_EXSTYLE)) & ~WS_EX_CLIENTEDGE);
    part.left -= frame.left;
    part.top -= frame.top;
    part.right -= frame.right;
    part.bottom -= frame.bottom;
    part.right = std::max(part.right, part.left);
    part.bottom = std::max(part.bottom, part.top);
    return part;
}

NativeWindow::Applying::Applying(HWND hwnd) : m_previous(t_applying) { t_applying = hwnd; }
NativeWindow::Applying::~Applying() { t_applying = m_previous; }
bool NativeWindow::applying(HWND hwnd) { return hwnd && t_applying == hwnd; }

// On a size change, m_front is made anew and the whole surface is copied, since the old contents
// no longer fit. The copied part is added to m_dirty. The result is true only for the first call
// since the last flush, so the caller posts one flush command however many draws come first; it is
// false when nothing was copied.
bool NativeWindow::take_pixels(const gdi::Surface& surface, const RECT& area)
{
    std::lock_guard lock(m_pixels_mutex);
    const RECT whole{0, 0, surface.width(), surface.height()};
    RECT part;
    if (!m_front || m_front->width() != surface.width() || m_front->height() != surface.height()) {
        m_front = gdi::Surface::create(surface.width(), surface.height());
        if (!m_front)
            return false;
        part = whole;
    } else if (!IntersectRect(&part, &area, &whole)) {
        return false;
    }
    cairo_t* cr = cairo_create(m_front->cairo());
    // SOURCE replaces the front's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface.cairo(), 0, 0);
    cairo_rectangle(cr, part.left, part.top, part.right - part.left, part.bottom - part.top);
    cairo_fill(cr);
    cairo_destroy(cr);
    if (IsRectEmpty(&m_dirty))
        m_dirty = part;
    else
        UnionRect(&m_dirty, &m_dirty, &part);
    const bool post = !m_flush_posted;
    m_flush_posted = true;
    return post;
}

// Pixels go to the X window with XPutImage, from the copy of the layer's
// surface straight when the visual has the surface's layout (32 bits, red,
// green, blue bytes in the host's order, as every true-colour server the
// suite meets has), else converted pixel by pixel.
void NativeWindow::show_pixels(Display* display, const RECT* exposed)
{
    if (!m_xid)
        return;
    // An exposed rectangle arrives in X window coordinates; offset moves it into the surface,
    // whose origin is the layer's whole window.
    const RECT shown = shown_of(m_look);
    const POINT offset = offset_of(m_look);
    std::lock_guard lock(m_pixels_mutex);
    RECT area;
    if (exposed) {
        area = *exposed;
        OffsetRect(&area, offset.x, offset.y);
    } else {
        // Taking m_dirty and clearing m_flush_posted under the same lock as take_pixels lets the
        // next draw post a new flush.
        area = m_dirty;
        m_dirty = RECT{};
        m_flush_posted = false;
    }
    if (!m_front)
        return;
    // Only what the X window shows, and what the surface has.
    const RECT visible{offset.x, offset.y, offset.x + width_of(shown), offset.y + height_of(shown)};
    const RECT whole{0, 0, m_front->width(), m_front->height()};
    if (!IntersectRect(&area, &area, &visible) || !IntersectRect(&area, &area, &whole))
        return;
    cairo_surface_flush(m_front->cairo());
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The image wraps m_front's memory over the whole surface and does not copy it; XPutImage then
    // picks out the area by its source offset.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(m_front->row(0)), static_cast<unsigned>(m_front->width()),
                                 static_cast<unsigned>(m_front->height()), 32,
                                 cairo_image_surface_get_stride(m_front->cairo()));
    if (!image)
        return;
    const uint32_t probe = 1;
    // Reads the lowest-addressed byte of 1 to find whether this host stores integers
    // least-significant byte first.
    const int host_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
    const bool same_layout = image->bits_per_pixel == 32 && image->byte_order == host_order &&
                             visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (same_layout) {
        XPutImage(display, m_xid, DefaultGC(display, screen), image, area.left, area.top, area.left - offset.x,
                  area.top - offset.y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    } else if (XImage* converted = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                                static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0)) {
        // bytes_per_line is filled in by XCreateImage for the visual's format, so this allocation
        // matches what XPutPixel writes.
        converted->data = static_cast<char*>(
            std::calloc(static_cast<size_t>(converted->bytes_per_line), static_cast<size_t>(height)));
        for (int y = 0; converted->data && y < height; ++y) {
            const uint32_t* row = m_front->row(area.top + y) + area.left;
            for (int x = 0; x < width; ++x)
                XPutPixel(converted, x, y, pixel_of(display, gdi::colorref_of(row[x])));
        }
        if (converted->data)
            XPutImage(display, m_xid, DefaultGC(display, screen), converted, 0, 0, area.left - offset.x,
                      area.top - offset.y, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XDestroyImage(converted);
    }
    // XDestroyImage would free data, which belongs to m_front.
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    // Only flushes save a picture; an expose repaints pixels that were already saved.
    if (!exposed)
        keep_picture(visible);
}

void NativeWindow::keep_picture(const RECT& visible) const
{
    // Saving is off unless this variable names a folder.
    const char* folder = std::getenv("HELM_WINDOW_PICTURES");
    if (!folder || !*folder)
        return;
    auto picture = gdi::Surface::create(width_of(visible), height_of(visible));
    if (!picture)
        return;
    cairo_t* cr = cairo_create(picture->cairo());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Shifting the source by -visible copies just the part the X window shows; with visible at
    // {4,23,...}, the surface's pixel (4,23) lands at (0,0).
    cairo_set_source_surface(cr, m_front->cairo(), -visible.left, -visible.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    picture->mark_dirty();
    // The title as a file name: what is no letter, digit, '-' or '_' is '_'.
    std::string name = m_look.title.empty() ? "window-" + std::to_string(m_xid) : m_look.title;
    // For example, the title "My App: 1" becomes My_App__1.png.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            c = '_';
    // Written aside, then renamed: a reader never meets half a picture.
    const std::string path = std::string(folder) + "/" + name + ".png";
    if (picture->save_png(path + ".part"))
        std::rename((path + ".part").c_str(), path.c_str());
}

// Every comparison below is against the previous look, because m_look is replaced only at the end.
// When given carries no details, the title, icon and tracking sizes are kept from the previous
// look, so a look with only the state changed does not clear them.
void NativeWindow::apply(Connection& connection, const WindowLook& given, Window owner_xid)
{
    Display* display = connection.display();
    const Atoms& atoms = connection.atoms();
    WindowLook look = given;
    if (!look.has_details) {
        look.has_details = m_look.has_details;
        look.title = m_look.title;
        look.icon = m_look.icon;
        look.min_track = m_look.min_track;
        look.max_track = m_look.max_track;
    }
    const bool first = !m_xid;
    if (first) {
        if (!look.visible) {
            m_look = look;  // the X window is made when the window is first shown
            return;
        }
        // Framed means the window manager draws the caption; otherwise the layer draws its own,
        // and the manager's frame is turned off below.
        m_framed = look.captioned && connection.window_manager();
        XSetWindowAttributes attributes{};
        attributes.background_pixel = pixel_of(display, GetSysColor(COLOR_BTNFACE));
        attributes.bit_gravity = NorthWestGravity;
        // Popups bypass the window manager entirely and ask the server to keep what they cover.
        attributes.override_redirect = look.popup ? True : False;
        attributes.save_under = look.popup ? True : False;
        attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                                StructureNotifyMask | PropertyChangeMask;
        m_x_shown = shown_of(look);
        m_xid = XCreateWindow(display, connection.root(), m_x_shown.left, m_x_shown.top, width_of(m_x_shown),
                              height_of(m_x_shown), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWBitGravity | CWOverrideRedirect | CWSaveUnder | CWEventMask,
                              &attributes);
        // Close requests and the manager's liveness pings then arrive as ClientMessages instead of
        // the manager killing the client.
        Atom protocols[] = {atoms.wm_delete_window, atoms.net_wm_ping};
        XSetWMProtocols(display, m_xid, protocols, 2);
        const long pid = getpid();
        XChangeProperty(display, m_xid, atoms.net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XClassHint class_hint{};
        // res_name is the program's short name, and res_class is the layer's class name.
        std::string program = program_invocation_short_name;
        class_hint.res_name = program.data();
        class_hint.res_class = look.class_name.data();
        XSetClassHint(display, m_xid, &class_hint);
        if (!look.popup) {
            // An owned window is typed as a dialog.
            const Atom type = look.owner ? atoms.net_wm_window_type_dialog : atoms.net_wm_window_type_normal;
            XChangeProperty(display, m_xid, atoms.net_wm_window_type, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&type), 1);
        }
        if (!look.popup && !m_framed) {
            MotifHints hints{motif_hints_decorations, 0, 0, 0, 0};
            XChangeProperty(display, m_xid, atoms.motif_wm_hints, atoms.motif_wm_hints, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&hints), 5);
        }
    }
    // Only an owner that has an X window is named as transient-for.
    if (owner_xid && (first || look.owner != m_look.owner))
        XSetTransientForHint(display, m_xid, owner_xid);
    if (look.has_details && (first || look.title != m_look.title))
        set_title(connection, look.title);
    // _NET_WM_ICON begins with a width and a height, so two values or fewer hold no pixel.
    if (look.has_details && (first || look.icon != m_look.icon) && look.icon.size() > 2)
        XChangeProperty(display, m_xid, atoms.net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(look.icon.data()), static_cast<int>(look.icon.size()));
    const RECT shown = shown_of(look);
    if (first || look.sizable != m_look.sizable || !same(shown, shown_of(m_look)) ||
        look.min_track.cx != m_look.min_track.cx || look.min_track.cy != m_look.min_track.cy ||
        look.max_track.cx != m_look.max_track.cx || look.max_track.cy != m_look.max_track.cy)
        set_hints(connection, look);

    // Where the window is and its state, unless the X side said so. A
    // window manager iconifies a minimised window; without one the window
    // shows as the layer draws it minimised: its own caption where the
    // layer put it, which restores it.
    if (!look.from_x) {
        const bool managed = connection.window_manager();
        // With a window manager running, a maximised or minimised window is placed by the manager,
        // so the layer's rectangle is not forced on it.
        const bool frames_state = (look.maximized || look.minimized) && managed;
        if (!first && !frames_state && !same(shown, m_x_shown))
            move_to(display, shown);
        if (first || look.maximized != m_look.maximized) {
            // Before the first map, set_net_state sees m_look.visible false and writes the
            // property directly, so the window is mapped already maximised.
            set_net_state(connection, atoms.net_wm_state_maximized_vert, look.maximized);
            set_net_state(connection, atoms.net_wm_state_maximized_horz, look.maximized);
        }
        // Asked of a window manager even when none says it runs (one that
        // does not tell iconifies it; else nobody hears the request).
        if (m_look.visible && look.visible && look.minimized && !m_look.minimized) {
            XIconifyWindow(display, m_xid, DefaultScreen(display));
            if (!managed)
                XRaiseWindow(display, m_xid);  // not lost under the others
        } else if (m_look.visible && look.visible && !look.minimized && m_look.minimized) {
            XMapWindow(display, m_xid);  // back from an icon
        }
    }
    if (first || look.topmost != m_look.topmost)
        set_net_state(connection, atoms.net_wm_state_above, look.topmost);

    // initial_state tells the manager whether to map the window as an icon.
    if (look.visible && (first || !m_look.visible)) {
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = look.minimized ? IconicState : NormalState;
        XSetWMHints(display, m_xid, &hints);
        if (!first && !look.popup)
            move_to(display, shown);
        if (look.popup)
            XMapRaised(display, m_xid);
        else
            XMapWindow(display, m_xid);
    } else if (!look.visible && m_look.visible && !first) {
        // A hidden window must not take focus when it next becomes viewable.
        m_focus_when_viewable = false;
        if (look.popup)
            XUnmapWindow(display, m_xid);
        else
            XWithdrawWindow(display, m_xid, DefaultScreen(display));
    }
    m_look = look;
}

void NativeWindow::set_title(Connection& connection, const std::string& title)
{
    Display* display = connection.display();
    XChangeProperty(display, m_xid, connection.atoms().net_wm_name, connection.atoms().utf8_string, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // The old property for window managers without UTF-8.
    XTextProperty text{};
    char* list[] = {const_cast<char*>(title.c_str())};
    // The result is a count of characters that could not be converted, so any value from Success
    // up still yields a usable property.
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) >= Success) {
        XSetWMName(display, m_xid, &text);
        XFree(text.value);
    }
}

void NativeWindow::set_hints(Connection& connection, const WindowLook& look)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    // The client stays where the layer puts it; the frame goes around it.
    hints->flags = PPosition | USPosition | PWinGravity | PMinSize | PMaxSize;
    // StaticGravity makes x and y the client's own position, with the manager's frame placed
    // around it.
    hints->win_gravity = StaticGravity;
    const RECT shown = shown_of(look);
    hints->x = shown.left;
    hints->y = shown.top;
    if (look.sizable) {
        // The tracking sizes are the whole window's; the frame is ours to take off.
        const LONG frame_x = width_of(look.whole) - width_of(shown);
        const LONG frame_y = height_of(look.whole) - height_of(shown);
        hints->min_width = std::max<int>(1, look.min_track.cx - frame_x);
        hints->min_height = std::max<int>(1, look.min_track.cy - frame_y);
        hints->max_width = std::max<int>(hints->min_width, look.max_track.cx - frame_x);
        hints->max_height = std::max<int>(hints->min_height, look.max_track.cy - frame_y);
    } else {
        // A fixed-size window gets equal minimum and maximum sizes, so it cannot be resized.
        hints->min_width = hints->max_width = width_of(shown);
        hints->min_height = hints->max_height = height_of(shown);
    }
    XSetWMNormalHints(connection.display(), m_xid, hints);
    XFree(hints);
}

// A state of the window's _NET_WM_STATE: set before the window is mapped,
// asked of the window manager afterwards, as the hints say.
void NativeWindow::set_net_state(Connection& connection, Atom state, bool on)
{
    Display* display = connection.display();
    const Atoms& atoms = connection.atoms();
    // m_look is still the previous look here, so not visible means the X window is not yet mapped.
    if (!m_look.visible) {
        std::vector<Atom> states;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 32 atoms; the state is removed before it is appended, so it appears once at
        // most.
        if (XGetWindowProperty(display, m_xid, atoms.net_wm_state, 0, 32, False, XA_ATOM, &type, &format, &count,
                               &after, &data) == Success &&
            type == XA_ATOM && format == 32) {
            const auto* list = reinterpret_cast<const Atom*>(data);
            states.assign(list, list + count);
        }
        if (data)
            XFree(data);
        std::erase(states, state);
        if (on)
            states.push_back(state);
        XChangeProperty(display, m_xid, atoms.net_wm_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
        return;
    }
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = m_xid;
    message.xclient.message_type = atoms.net_wm_state;
    message.xclient.format = 32;
    message.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    message.xclient.data.l[1] = static_cast<long>(state);
    message.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, connection.root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
}

// The surface covers the layer's whole window while the X window shows only the shown part: with
// whole at {100,100,...} and shown at {104,123,...}, the offset is {4,23}.
POINT NativeWindow::offset_of(const WindowLook& look) const
{
    const RECT shown = shown_of(look);
    return {shown.left - look.whole.left, shown.top - look.whole.top};
}

void NativeWindow::move_to(Display* display, const RECT& shown)
{
    // Remembering what was asked lets note_configure ignore the server's echo of this move.
    m_x_shown = shown;
    XMoveResizeWindow(display, m_xid, shown.left, shown.top, static_cast<unsigned>(width_of(shown)),
                      static_cast<unsigned>(height_of(shown)));
}

void NativeWindow::destroy(Display* display)
{
    if (m_xid)
        XDestroyWindow(display, m_xid);
    // With m_xid zero, the next apply that shows the window creates a new X window.
    m_xid = 0;
    m_viewable = false;
}

bool NativeWindow::request_focus(Connection& connection)
{
    // Popups never take focus, and the request counts as done.
    if (m_look.popup)
        return true;
    if (!m_xid || !m_viewable) {
        // note_mapped retries once the server reports the window mapped.
        m_focus_when_viewable = true;
        return false;
    }
    m_focus_when_viewable = false;
    Display* display = connection.display();
    if (connection.supports(connection.atoms().net_active_window)) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = m_xid;
        message.xclient.message_type = connection.atoms().net_active_window;
        message.xclient.format = 32;
        message.xclient.data.l[0] = 1;  // from an application
        // The time of the last event lets the manager judge whether the request follows user
        // input.
        message.xclient.data.l[1] = static_cast<long>(connection.last_time());
        XSendEvent(display, connection.root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
    } else {
        // Without EWMH activation, focus is set directly; RevertToParent governs where focus goes
        // when this window becomes unviewable.
        XSetInputFocus(display, m_xid, RevertToParent, CurrentTime);
    }
    return true;
}

bool NativeWindow::note_configure(Connection& connection, const XConfigureEvent& event)
{
    int x = event.x, y = event.y;
    // A real event of a framed window is in its frame's coordinates; the
    // window manager's own (sent) events are in the screen's.
    if (!event.send_event && m_reparented) {
        Window child;
        XTranslateCoordinates(connection.display(), m_xid, connection.root(), 0, 0, &x, &y, &child);
    }
    const RECT shown{x, y, x + event.width, y + event.height};
    // A configure that matches m_x_shown is the server echoing a move_to; popups are moved only by
    // the layer.
    if (same(shown, m_x_shown) || m_look.popup)
        return false;
    m_x_shown = shown;
    std::lock_guard lock(m_side_mutex);
    // The first record of a batch takes the state from the layer's look, so a configure alone does
    // not minimise or restore the window.
    if (!m_side.known) {
        m_side.minimized = m_look.minimized;
        m_side.maximized = m_look.maximized;
    }
    m_side.known = true;
    m_side.shown = shown;
    // True only once until apply_x_side takes the snapshot, so one command is posted per batch.
    const bool post = !m_side_posted;
    m_side_posted = true;
    return post;
}

bool NativeWindow::read_state(Connection& connection, bool* minimized, bool* maximized)
{
    Display* display = connection.display();
    const Atoms& atoms = connection.atoms();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    *minimized = false;
    *maximized = false;
    // WM_STATE's first long is the ICCCM state; a missing or malformed property leaves the window
    // counted as not minimised.
    if (XGetWindowProperty(display, m_xid, atoms.wm_state, 0, 2, False, atoms.wm_state, &type, &format, &count, &after,
                           &data) == Success &&
        type == atoms.wm_state && format == 32 && count >= 1)
        *minimized = reinterpret_cast<const long*>(data)[0] == IconicState;
    if (data)
        XFree(data);
    data = nullptr;
    bool vertical = false, horizontal = false;
    if (XGetWindowProperty(display, m_xid, atoms.net_wm_state, 0, 32, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* states = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            // Maximised counts only when both directions are set; _NET_WM_STATE_HIDDEN also counts
            // as minimised.
            vertical = vertical || states[i] == atoms.net_wm_state_maximized_vert;
            horizontal = horizontal || states[i] == atoms.net_wm_state_maximized_horz;
            *minimized = *minimized || states[i] == atoms.net_wm_state_hidden;
        }
    }
    if (data)
        XFree(data);
    *maximized = vertical && horizontal;
    return true;
}

bool NativeWindow::note_property(Connection& connection, const XPropertyEvent& event)
{
    const Atoms& atoms = connection.atoms();
    // Only the two state properties matter here, and popups are never managed.
    if (m_look.popup || (event.atom != atoms.wm_state && event.atom != atoms.net_wm_state))
        return false;
    bool minimized, maximized;
    read_state(connection, &minimized, &maximized);
    std::lock_guard lock(m_side_mutex);
    // Compared with the pending snapshot when there is one, else with the layer's look, so an
    // unchanged state posts nothing.
    const bool was_minimized = m_side.known ? m_side.minimized : m_look.minimized;
    const bool was_maximized = m_side.known ? m_side.maximized : m_look.maximized;
    if (minimized == was_minimized && maximized == was_maximized)
        return false;
    // A state change alone keeps the current X position as the rectangle to apply.
    if (!m_side.known)
        m_side.shown = m_x_shown;
    m_side.known = true;
    m_side.minimized = minimized;
    m_side.maximized = maximized;
    const bool post = !m_side_posted;
    m_side_posted = true;
    return post;
}

bool NativeWindow::note_mapped(Connection& connection, bool mapped)
{
    m_viewable = mapped;
    // True only when a focus request deferred by request_focus was sent now.
    return mapped && m_focus_when_viewable && request_focus(connection);
}

void NativeWindow::note_reparented(Window parent, Connection& connection)
{
    // Reparented means the manager put the window in a frame, so note_configure must translate
    // real events to root coordinates.
    m_reparented = parent != connection.root();
}

bool NativeWindow::apply_x_side()
{
    // The snapshot is copied and the posted flag cleared under the lock, so a note arriving
    // afterwards posts again; known stays set.
    XSide side;
    {
        std::lock_guard lock(m_side_mutex);
        side = m_side;
        m_side_posted = false;
    }
    // Returns true when there is nothing to apply or the layer's window is gone.
    if (!side.known || !IsWindow(hwnd))
        return true;
    RECT wanted{};
    {
        // Inside this scope applying(hwnd) is true, so the layer's handlers can tell these changes
        // came from the X side.
        Applying applying(hwnd);
        if (side.minimized != (IsIconic(hwnd) != FALSE) || side.maximized != (IsZoomed(hwnd) != FALSE))
            ShowWindow(hwnd, side.minimized ? SW_MINIMIZE : side.maximized ? SW_MAXIMIZE : SW_RESTORE);
        // A minimised window keeps its restored rectangle, so nothing is moved.
        if (side.minimized)
            return true;
        // A framed window's X window is its framed part: our border and
        // caption go around.
        RECT window{};
        GetWindowRect(hwnd, &window);
        wanted = side.shown;
        if (m_framed) {
            const RECT inside = framed_part(hwnd);
            // Grows the X rectangle by the layer's frame margins: with window {100,100,300,200},
            // inside {104,123,296,196} and shown {50,60,242,133}, wanted becomes {46,37,246,137}.
            wanted.left -= inside.left - window.left;
            wanted.top -= inside.top - window.top;
            wanted.right += window.right - inside.right;
            wanted.bottom += window.bottom - inside.bottom;
        }
        if (!same(wanted, window))
            SetWindowPos(hwnd, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                         wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The layer may have kept the window from that size (WM_GETMINMAXINFO):
    // then the X side is told where it is.
    RECT now{};
    GetWindowRect(hwnd, &now);
    // False tells the caller the layer ended up somewhere other than what the X side reported.
    return same(now, wanted);
}

}  // namespace helm::display
