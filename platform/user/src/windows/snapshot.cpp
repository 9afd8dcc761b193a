// Snapshots of windows: pending painting done first, then the pixels of the
// top-level surface (with the popups it owns laid over it) cut to the
// window asked for.

#include "helm/user/snapshot.h"

#include <algorithm>
#include <vector>

namespace helm::user {

namespace {

// Climbs parents only while the window has WS_CHILD, so an owned popup is its own top level.
HWND top_level_of(HWND window)
{
    while ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) && GetParent(window))
        window = GetParent(window);
    return window;
}

std::vector<HWND> owned_popups_bottom_first(HWND owner)
{
    struct Found {
        HWND owner;
        std::vector<HWND> windows;
    } found{owner, {}};
    // Collects the visible windows owned by `owner`, each at most once; the reversal below puts
    // the one EnumWindows lists last first, so it is drawn first.
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<Found*>(p);
            if (GetWindow(w, GW_OWNER) == f->owner && IsWindowVisible(w))
                f->windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    std::reverse(found.windows.begin(), found.windows.end());
    return found.windows;
}

void draw_at(gdi::Surface& target, const gdi::Surface& source, int x, int y)
{
    // Paints `source` with its origin at x,y onto `target`; whatever falls outside the target is
    // clipped.
    cairo_t* cr = cairo_create(target.cairo());
    cairo_set_source_surface(cr, source.cairo(), x, y);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace

void paint_pending(HWND window)
{
    if (!IsWindow(window) || !IsWindowVisible(window))
        return;
    // The window's own pending paint goes before its children's, so children are drawn over it.
    UpdateWindow(window);
    // Children bottom first, so the top of overlapping siblings ends on top.
    HWND child = GetWindow(window, GW_CHILD);
    if (!child)
        return;
    // Starts at the last sibling and walks GW_HWNDPREV, visiting each child and then its children
    // in turn.
    for (HWND c = GetWindow(child, GW_HWNDLAST); c; c = GetWindow(c, GW_HWNDPREV))
        paint_pending(c);
}

std::shared_ptr<gdi::Surface> snapshot_window(HWND window)
{
    if (!IsWindow(window))
        return nullptr;
    HWND top = top_level_of(window);
    paint_pending(top);
    const std::vector<HWND> popups = owned_popups_bottom_first(top);
    for (HWND p : popups)
        paint_pending(p);
    // The snapshot is the size of the top-level surface; a popup reaching past it is cut off
    // there.
    std::shared_ptr<gdi::Surface> own = window_surface(top);
    if (!own)
        return nullptr;
    RECT top_rect{};
    GetWindowRect(top, &top_rect);
    auto picture = gdi::Surface::create(own->width(), own->height());
    if (!picture)
        return nullptr;
    draw_at(*picture, *own, 0, 0);
    for (HWND p : popups) {
        if (auto s = window_surface(p)) {
            RECT r{};
            GetWindowRect(p, &r);
            // Each popup is placed by its screen offset from the top-level window. Example: top at
            // 100,50 and popup at 160,120 go to 60,70.
            draw_at(*picture, *s, r.left - top_rect.left, r.top - top_rect.top);
        }
    }
    picture->mark_dirty();
    if (window == top)
        return picture;
    const RECT r = rect_in_snapshot(top, window);
    // The part is at least 1 x 1 even for an empty rectangle; drawing the whole picture at minus
    // the rectangle's corner leaves just that rectangle on it.
    auto part = gdi::Surface::create(std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top));
    if (!part)
        return nullptr;
    draw_at(*part, *picture, -r.left, -r.top);
    part->mark_dirty();
    return part;
}

bool save_window_png(HWND window, const std::string& path)
{
    auto picture = snapshot_window(window);
    return picture && picture->save_png(path);
}

// Both rectangles end in the root's window coordinates. Example: root at 100,50 and a child at
// 130,90 give 30,40; with `client`, the client area is first mapped to the screen.
RECT rect_in_snapshot(HWND root, HWND window, bool client)
{
    RECT root_rect{}, r{};
    GetWindowRect(root, &root_rect);
    if (client) {
        GetClientRect(window, &r);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else {
        GetWindowRect(window, &r);
    }
    OffsetRect(&r, -root_rect.left, -root_rect.top);
    return r;
}

}  // namespace helm::user
