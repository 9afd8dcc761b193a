/*
 * Keeps the program's notification icons as small X windows docked in a freedesktop system tray,
 * and hands their mouse input to the window layer. show either makes an Icon or updates a known
 * one. A new Icon gets an unmapped window with _XEMBED_INFO, and a dock request goes to the owner
 * of the tray selection; a known one is renamed and redrawn. handle takes the server's events: a
 * MANAGER announcement re-docks every icon and the owner's DestroyNotify forgets the owner. Each
 * icon window's expose, resize, reparent and pointer events redraw it, hide it or go on to
 * user::input. m_owner is the state shared by all of these.
 */
#include "tray.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "connection.h"
#include "helm/gdi/surface.h"
#include "helm/gdi/text.h"
#include "helm/user/winuser.h"

namespace helm::display {
namespace {

// Opcode carried in data.l[1] of a _NET_SYSTEM_TRAY_OPCODE message.
constexpr long system_tray_request_dock = 0;
// Flag bit of _XEMBED_INFO's second word, asking the embedder to map the window.
constexpr long xembed_mapped = 1;
// The window's size follows its picture, within what trays show.
constexpr int smallest_side = 16;
constexpr int largest_side = 64;

// No picture counts as 0 and gives 16; a 32-pixel picture keeps 32; a 128-pixel one gives 64, and
// draw then scales it down.
int side_of(int pixels) { return std::clamp(pixels, smallest_side, largest_side); }

// `over` (opaque) under a premultiplied pixel.
uint32_t composed(uint32_t argb, uint32_t over)
{
    // Colour channels are already multiplied by alpha, so only the background is weighted: out = c
    // + below * (255 - alpha) / 255. With alpha 0x80, c 0x40 and below 0xC0 that is 64 + 192 * 127
    // / 255 = 64 + 95 = 159. The min keeps a channel that is larger than its alpha within a byte.
    // The result has no alpha byte.
    const uint32_t alpha = argb >> 24;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const uint32_t c = (argb >> shift) & 0xFF;
        const uint32_t below = (over >> shift) & 0xFF;
        out |= std::min<uint32_t>(255, c + below * (255 - alpha) / 255) << shift;
    }
    return out;
}

}  // namespace

Tray::Tray(Connection& connection) : m_connection(connection)
{
    Display* display = m_connection.display();
    // The selection of the default screen only; on screen 0 the atom is _NET_SYSTEM_TRAY_S0.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    m_selection = XInternAtom(display, name.c_str(), False);
}

Window Tray::tray_owner()
{
    // Asks the server on every call, so an owner that changed without a MANAGER message is still
    // found and watched.
    watch_owner(XGetSelectionOwner(m_connection.display(), m_selection));
    return m_owner;
}

// The tray's window is watched, so that its end is seen.
void Tray::watch_owner(Window owner)
{
    // Only a new owner is selected for, so repeated calls cost no request.
    if (owner == m_owner)
        return;
    // A zero owner (no tray) is remembered but nothing is selected on it.
    m_owner = owner;
    if (m_owner)
        XSelectInput(m_connection.display(), m_owner, StructureNotifyMask);
}

Tray::Icon* Tray::find(HWND owner, UINT id)
{
    // First match by the owner window and id pair that Shell_NotifyIcon keys icons by.
    for (auto& icon : m_icons)
        if (icon->look.owner == owner && icon->look.id == id)
            return icon.get();
    return nullptr;
}

Tray::Icon* Tray::find(Window xid)
{
    // Used by handle to tell whether an event belongs to one of the icons.
    for (auto& icon : m_icons)
        if (icon->xid == xid)
            return icon.get();
    return nullptr;
}

bool Tray::show(const user::TrayIcon& look)
{
    Display* display = m_connection.display();
    // A known icon keeps its window and size: the new picture is scaled to the size it already
    // has, and no new dock request is sent.
    if (Icon* icon = find(look.owner, look.id)) {
        icon->look = look;
        describe(*icon);
        draw(*icon);
        return true;
    }
    // A new icon is only made while a tray owns the selection, which is what tray_icon_shown
    // reports back.
    if (!tray_owner())
        return false;
    auto icon = std::make_unique<Icon>();
    icon->look = look;
    // Each side is fixed from the picture here; later only the tray's ConfigureNotify changes it.
    icon->width = side_of(look.picture ? look.picture->width() : 0);
    icon->height = side_of(look.picture ? look.picture->height() : 0);
    XSetWindowAttributes attributes{};
    // The alpha byte is masked off so that only RGB is used as the pixel; this assumes a 24-bit
    // TrueColor visual.
    attributes.background_pixel = gdi::argb_of(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask;
    // Made on the root at 0,0 and left unmapped: the tray reparents it and, because of the flag
    // below, maps it.
    icon->xid = XCreateWindow(display, m_connection.root(), 0, 0, static_cast<unsigned>(icon->width),
                              static_cast<unsigned>(icon->height), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixel | CWEventMask, &attributes);
    if (!icon->xid)
        return false;
    // Version 0; the tray maps it once embedded.
    const long info[2] = {0, xembed_mapped};
    const Atoms& atoms = m_connection.atoms();
    XChangeProperty(display, icon->xid, atoms.xembed_info, atoms.xembed_info, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    XClassHint hint{const_cast<char*>("helm-tray-icon"), const_cast<char*>("Helm")};
    XSetClassHint(display, icon->xid, &hint);
    // The name must be set before the dock request, so the tray sees the tip as soon as it embeds
    // the window.
    describe(*icon);
    ask_dock(*icon);
    m_icons.push_back(std::move(icon));
    // Flushed so that the window and the dock request reach the server now, and not only when the
    // display thread next reads.
    XFlush(display);
    return true;
}

// The tip as the window's name, which trays show for their icons.
void Tray::describe(const Icon& icon)
{
    Display* display = m_connection.display();
    // The layer's tip is Windows-1252; _NET_WM_NAME gets it as UTF-8, and WM_NAME gets the raw
    // bytes for trays that only read that.
    const std::string utf8 = gdi::utf8_from_1252(icon.look.tip);
    XChangeProperty(display, icon.xid, m_connection.atoms().net_wm_name, m_connection.atoms().utf8_string, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                    static_cast<int>(utf8.size()));
    XStoreName(display, icon.xid, icon.look.tip.c_str());
}

void Tray::ask_dock(const Icon& icon)
{
    // With no tray, nothing is sent; handle asks again when a MANAGER message names a new owner.
    if (!m_owner)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_owner;
    event.xclient.message_type = m_connection.atoms().net_system_tray_opcode;
    event.xclient.format = 32;
    // The message's timestamp field carries the connection's last known server time.
    event.xclient.data.l[0] = static_cast<long>(m_connection.last_time());
    event.xclient.data.l[1] = system_tray_request_dock;
    event.xclient.data.l[2] = static_cast<long>(icon.xid);
    // With an empty event mask, the event goes to the client that made the owner window, which is
    // the tray.
    XSendEvent(m_connection.display(), m_owner, False, NoEventMask, &event);
}

void Tray::draw(const Icon& icon)
{
    Display* display = m_connection.display();
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    // The image data is allocated below. Each pixel is set with XPutPixel, so the server's byte
    // order and bits per pixel are taken care of.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(icon.width), static_cast<unsigned>(icon.height), 32, 0);
    if (!image)
        return;
    // XDestroyImage frees this buffer with the image, so it must come from the C allocator.
    image->data = static_cast<char*>(calloc(static_cast<size_t>(image->bytes_per_line) * icon.height, 1));
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    // The face colour is read on every draw, so a changed system colour shows at the next expose.
    const uint32_t face = gdi::argb_of(GetSysColor(COLOR_BTNFACE));
    const gdi::Surface* picture = icon.look.picture.get();
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            // The picture scaled to the window, nearest pixel.
            uint32_t argb = 0;
            if (picture)
                argb = picture->pixel(x * picture->width() / icon.width, y * picture->height() / icon.height);
            const uint32_t rgb = composed(argb, face);
            // Scales each channel to the visual's mask: for red_mask 0xFF0000, mask / 0xFF is
            // 0x10101, so red 0x80 gives 0x808080 & 0xFF0000 = 0x800000.
            const unsigned long pixel = ((rgb >> 16 & 0xFF) * (visual->red_mask / 0xFF) & visual->red_mask) |
                                        ((rgb >> 8 & 0xFF) * (visual->green_mask / 0xFF) & visual->green_mask) |
                                        ((rgb & 0xFF) * (visual->blue_mask / 0xFF) & visual->blue_mask);
            XPutPixel(image, x, y, pixel);
        }
    // A GC is made and freed on every draw, because the icon keeps none.
    GC gc = XCreateGC(display, icon.xid, 0, nullptr);
    XPutImage(display, icon.xid, gc, image, 0, 0, 0, 0, static_cast<unsigned>(icon.width),
              static_cast<unsigned>(icon.height));
    XFreeGC(display, gc);
    XDestroyImage(image);
}

void Tray::remove(HWND owner, UINT id)
{
    auto it = std::find_if(m_icons.begin(), m_icons.end(),
                           [&](const auto& icon) { return icon->look.owner == owner && icon->look.id == id; });
    if (it == m_icons.end())
        return;
    // The tray sees its client go and drops its place.
    XDestroyWindow(m_connection.display(), (*it)->xid);
    XFlush(m_connection.display());
    // Erasing frees the Icon, so nothing may keep a pointer from find across this call.
    m_icons.erase(it);
}

void Tray::destroy()
{
    // Nothing is flushed here; the windows go with the next request or when the connection closes.
    for (auto& icon : m_icons)
        XDestroyWindow(m_connection.display(), icon->xid);
    m_icons.clear();
}

bool Tray::handle(XEvent& event)
{
    Display* display = m_connection.display();
    const Atoms& atoms = m_connection.atoms();
    // A MANAGER client message on the root announces a new owner of a selection; data.l[1] is the
    // selection and data.l[2] the owner window.
    if (event.type == ClientMessage && event.xclient.message_type == atoms.manager &&
        static_cast<Atom>(event.xclient.data.l[1]) == m_selection) {
        // A tray came: it docks every icon.
        watch_owner(static_cast<Window>(event.xclient.data.l[2]));
        for (auto& icon : m_icons)
            ask_dock(*icon);
        return true;
    }
    // The m_owner test keeps a DestroyNotify for window None from counting. Icons stay as they
    // are, because the tray's end reparents them to the root.
    if (event.type == DestroyNotify && event.xdestroywindow.window == m_owner && m_owner) {
        m_owner = None;
        return true;
    }
    Icon* icon = find(event.xany.window);
    if (!icon)
        return false;
    switch (event.type) {
    case Expose:
        // Only the last Expose of a series redraws, and it redraws the whole window.
        if (event.xexpose.count == 0)
            draw(*icon);
        break;
    case ConfigureNotify:
        // The tray decides the size. The new size is kept at least 1 by 1, so draw makes an image
        // and never divides by zero.
        if (event.xconfigure.width != icon->width || event.xconfigure.height != icon->height) {
            icon->width = std::max(1, event.xconfigure.width);
            icon->height = std::max(1, event.xconfigure.height);
            draw(*icon);
        }
        break;
    case ReparentNotify:
        // Given back to the root: its tray went away. Hidden until the next
        // tray docks it.
        if (event.xreparent.parent == m_connection.root())
            XUnmapWindow(display, icon->xid);
        break;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        // Wheel buttons 4 and 5 and any higher button are dropped, but the event still counts as
        // handled.
        if (e.button < Button1 || e.button > Button3)
            break;
        const auto button = e.button == Button1   ? user::input::Button::left
                            : e.button == Button2 ? user::input::Button::middle
                                                  : user::input::Button::right;
        user::input::tray_icon_button(icon->look.owner, icon->look.id, POINT{e.x_root, e.y_root}, button,
                                      event.type == ButtonPress, m_connection.tick_of(e.time));
        break;
    }
    case MotionNotify:
        user::input::tray_icon_move(icon->look.owner, icon->look.id,
                                    POINT{event.xmotion.x_root, event.xmotion.y_root});
        break;
    default: break;
    }
    // Every event of an icon window is reported as taken, even one no case uses, so on_event never
    // looks it up among the top-level windows.
    return true;
}

}  // namespace helm::display
