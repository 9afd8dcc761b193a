// Icons, cursors and bitmaps from a module's resources (through the
// drawing layer's decoders), the system's own icons and cursors, and the
// current cursor.

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "helm/gdi/hooks.h"
#include "helm/gdi/images.h"
#include "helm/kernel/error.h"
#include "helm/user/screen.h"
#include "helm/user/winuser.h"

namespace {

// Width and height for LoadIcon and LoadCursor, for LR_DEFAULTSIZE when cx or cy is 0, and for
// every drawn system picture.
constexpr int default_icon_size = 32;
// 4 << 20 is 4,194,304 bytes; read_image_file returns nothing for a file larger than that.
constexpr long max_image_file = 4 << 20;  // larger files are not pictures the system uses

// Icons and cursors handed out shared (LoadIcon, LoadCursor, LR_SHARED):
// one handle per module, name, kind and size, never destroyed.
struct SharedKey {
    // The module handle as an integer; system images, loaded with a null module, key as 0.
    uintptr_t module;
    std::string name;  // "#123" for a number
    UINT type;
    int cx, cy;
    // Orders on all five fields through std::tie, as std::map needs. Two loads that differ only in
    // size get separate handles.
    bool operator<(const SharedKey& o) const
    {
        return std::tie(module, name, type, cx, cy) < std::tie(o.module, o.name, o.type, o.cx, o.cy);
    }
};

// Held only for the map look-up and insert; loading runs outside it, so two threads may load the
// same image at once.
std::mutex g_shared_mutex;
std::map<SharedKey, HANDLE>& shared_images()
{
    // Never deleted, so shared handles stay findable while other statics are destroyed.
    static auto* m = new std::map<SharedKey, HANDLE>;
    return *m;
}

// Builds the map key: "#7" for MAKEINTRESOURCE(7), and a string with its ASCII letters raised, so
// "app" and "APP" share one entry.
std::string name_key(LPCSTR name)
{
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    std::string s = name;
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The system's pictures, drawn once: a plain look that says what each is.
HICON draw_system_image(WORD id, bool cursor)
{
    // Always 32 by 32, whatever size was asked for.
    const int size = default_icon_size;
    auto pixels = helm::gdi::Surface::create(size, size);
    // No surface: null goes back to the caller, and load_shared stores nothing.
    if (!pixels)
        return nullptr;
    cairo_t* cr = cairo_create(pixels->cairo());
    // Scales COLORREF's 0 to 255 channels to cairo's 0.0 to 1.0, e.g. 255 becomes 1.0.
    auto colour = [&](COLORREF c) { cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0); };
    if (cursor) {
        // An arrow with its point at the top left (the hot spot).
        const double arrow[][2] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10, 19}, {7, 12}, {12, 12}};
        cairo_move_to(cr, arrow[0][0], arrow[0][1]);
        for (const auto& p : arrow)
            cairo_line_to(cr, p[0], p[1]);
        cairo_close_path(cr);
        colour(RGB(0, 0, 0));
        // Keeps the path after filling so the white stroke outlines the same arrow.
        cairo_fill_preserve(cr);
        colour(RGB(255, 255, 255));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    } else if (id == 32512) {  // the application: a small window
        colour(RGB(255, 255, 255));
        // Half-pixel coordinates put the 1-pixel stroke on whole pixels rather than across two.
        cairo_rectangle(cr, 2.5, 4.5, 27, 23);
        cairo_fill_preserve(cr);
        colour(RGB(0, 0, 0));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        colour(GetSysColor(COLOR_ACTIVECAPTION));
        cairo_rectangle(cr, 3, 5, 26, 5);
        cairo_fill(cr);
    } else {
        // Disc colour and mark follow the id: 32513 red with "X", 32515 yellow with "!", 32514
        // blue with "?", and any other id blue with "i".
        COLORREF disc = id == 32513 ? RGB(255, 0, 0) : id == 32515 ? RGB(255, 255, 0) : RGB(0, 0, 255);
        colour(disc);
        cairo_arc(cr, size / 2.0, size / 2.0, size / 2.0 - 2, 0, 2 * M_PI);
        cairo_fill(cr);
        colour(id == 32515 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 20);
        const char* mark = id == 32513 ? "X" : id == 32514 ? "?" : id == 32515 ? "!" : "i";
        cairo_text_extents_t e;
        cairo_text_extents(cr, mark, &e);
        // Centres the glyph's ink box: the bearings move the origin so the drawn extent, not the
        // advance, sits in the middle.
        cairo_move_to(cr, (size - e.width) / 2 - e.x_bearing, (size - e.height) / 2 - e.y_bearing);
        cairo_show_text(cr, mark);
    }
    cairo_destroy(cr);
    pixels->mark_dirty();
    return helm::gdi::icon_from_surface(*pixels);
}

bool is_system_icon(LPCSTR name)
{
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Only numeric ids from 32512 to 32516; a string name never matches.
    return IS_INTRESOURCE(name) && id >= 32512 && id <= 32516;
}

bool is_system_cursor(LPCSTR name)
{
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Cursors take the icon range as well as 32640 to 32651, and each of them is drawn as the same
    // arrow, since the drawing ignores the id for cursors.
    return IS_INTRESOURCE(name) && ((id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651));
}

// An empty result stands for every failure: a null or numeric path, no such file, a size of 0 or
// over the limit, or a failed seek or short read.
std::vector<BYTE> read_image_file(LPCSTR path)
{
    std::vector<BYTE> bytes;
    if (!path || IS_INTRESOURCE(path))
        return bytes;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return bytes;
    // The size comes from seeking to the end; a failing ftell gives -1, which fails the size > 0
    // test.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0 && size <= max_image_file && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
                bytes.clear();
        }
    }
    std::fclose(f);
    return bytes;
}

HANDLE load_unshared(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // A null module outside file loading yields only system pictures. A bitmap goes on to the
    // module look-up, which treats null as the main program.
    if (!module && type != IMAGE_BITMAP && !(flags & LR_LOADFROMFILE)) {
        if (type == IMAGE_CURSOR ? is_system_cursor(name) : is_system_icon(name))
            return draw_system_image(static_cast<WORD>(reinterpret_cast<uintptr_t>(name)), type == IMAGE_CURSOR);
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (flags & LR_LOADFROMFILE) {
        std::vector<BYTE> bytes = read_image_file(name);
        if (bytes.empty()) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        if (type == IMAGE_BITMAP)
            return helm::gdi::bitmap_from_bytes(bytes.data(), bytes.size());
        return helm::gdi::icon_from_bytes(bytes.data(), bytes.size(), cx, cy);
    }
    // Outside file loading, a cursor from a module always fails here, so only system cursors or
    // files give a cursor handle.
    if (type == IMAGE_CURSOR) {
        // Modules carry no cursors of their own.
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Empty means image_resource_bytes has already set the last error, so none is set here.
    auto bytes = helm::user::image_resource_bytes(module, name, type, cx, cy);
    if (bytes.empty())
        return nullptr;
    if (type == IMAGE_BITMAP)
        return helm::gdi::bitmap_from_bytes(bytes.data(), bytes.size());
    return helm::gdi::icon_from_bytes(bytes.data(), bytes.size(), cx, cy);
}

HANDLE load_shared(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // A null name returns null without setting an error.
    if (!name)
        return nullptr;
    // The key keeps cx and cy as passed, so LoadImage with LR_SHARED and a zero size, without
    // LR_DEFAULTSIZE, gets a different entry from LoadIcon's 32 by 32.
    SharedKey key{reinterpret_cast<uintptr_t>(module), name_key(name), type, cx, cy};
    {
        std::lock_guard lock(g_shared_mutex);
        auto it = shared_images().find(key);
        if (it != shared_images().end())
            return it->second;
    }
    // Loaded without the lock so slow decoding does not hold up other look-ups.
    HANDLE made = load_unshared(module, name, type, cx, cy, flags);
    if (!made)
        return nullptr;
    std::lock_guard lock(g_shared_mutex);
    // emplace keeps the handle stored first; the later one is destroyed, and both callers get the
    // same handle.
    auto [it, inserted] = shared_images().emplace(key, made);
    if (!inserted)  // another thread made it first
        DestroyIcon(static_cast<HICON>(made));
    return it->second;
}

// One current cursor for the whole process, atomic so any thread may set or read it.
std::atomic<HCURSOR> g_cursor{nullptr};

// GDI+'s Bitmap(HINSTANCE, name) loads through this.
const bool g_loader_set = [] {
    // Runs during static initialisation, before any GDI+ bitmap is loaded by name from a module.
    helm::gdi::set_bitmap_resource_loader([](HINSTANCE module, LPCSTR name) { return LoadBitmap(module, name); });
    return true;
}();

}  // namespace

HICON LoadIcon(HINSTANCE module, LPCSTR name)
{
    // Always shared at 32 by 32, so repeated calls with the same module and name return one
    // handle.
    return static_cast<HICON>(load_shared(module, name, IMAGE_ICON, default_icon_size, default_icon_size, 0));
}

HCURSOR LoadCursor(HINSTANCE module, LPCSTR name)
{
    return static_cast<HCURSOR>(load_shared(module, name, IMAGE_CURSOR, default_icon_size, default_icon_size, 0));
}

// Never shared: each call makes a new bitmap. A null name returns null without an error.
HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name)
{
    if (!name)
        return nullptr;
    return static_cast<HBITMAP>(load_unshared(module, name, IMAGE_BITMAP, 0, 0, 0));
}

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    // Only LoadImage sets ERROR_INVALID_PARAMETER for a null name or unknown type; LoadIcon and
    // LoadCursor return null without it.
    if (!name || (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // LR_DEFAULTSIZE fills only a zero dimension; a non-zero cx or cy is kept.
    if (type != IMAGE_BITMAP && (flags & LR_DEFAULTSIZE)) {
        if (cx == 0)
            cx = default_icon_size;
        if (cy == 0)
            cy = default_icon_size;
    }
    // Bitmaps are never shared, even with LR_SHARED.
    if (type != IMAGE_BITMAP && (flags & LR_SHARED))
        return load_shared(module, name, type, cx, cy, flags);
    return load_unshared(module, name, type, cx, cy, flags);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // Swaps in one atomic step; the screen hears only of a real change, so setting the same cursor
    // again does nothing more.
    HCURSOR previous = g_cursor.exchange(cursor);
    if (previous != cursor)
        helm::user::screen()->cursor_changed(cursor);
    return previous;
}
HCURSOR GetCursor() { return g_cursor.load(); }
