// Pixel formats: a short fixed list, each an EGL configuration of Mesa's,
// and the format each window was given (once, as on Windows).

#include "helm/kernel/error.h"
#include "helm/gdi/wingdi.h"
#include "helm/user/winuser.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "helm/gl/wgl.h"
#include "helm/user/painting.h"
#include "pixel_format.h"

namespace helm::gl {

namespace {

// Every format offers these; PFD_SWAP_COPY says the back buffer keeps its contents after a swap.
constexpr DWORD window_flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_SWAP_COPY;

// A 24-bit colour descriptor whose shifts put blue, green and red in bytes 0, 1 and 2 of a pixel;
// alpha, when asked for, sits at shift 24.
PIXELFORMATDESCRIPTOR rgba(BYTE alpha, BYTE depth, BYTE stencil)
{
    PIXELFORMATDESCRIPTOR f{};
    f.nSize = sizeof f;
    f.nVersion = 1;
    f.dwFlags = window_flags;
    f.iPixelType = PFD_TYPE_RGBA;
    f.cColorBits = 24;
    f.cRedBits = 8;
    f.cRedShift = 16;
    f.cGreenBits = 8;
    f.cGreenShift = 8;
    f.cBlueBits = 8;
    f.cBlueShift = 0;
    f.cAlphaBits = alpha;
    f.cAlphaShift = alpha ? 24 : 0;
    f.cDepthBits = depth;
    f.cStencilBits = stencil;
    f.iLayerType = PFD_MAIN_PLANE;
    return f;
}

// Format n is formats[n - 1].
const PIXELFORMATDESCRIPTOR formats[] = {
    rgba(0, 32, 0),
    rgba(8, 24, 8),
};
// Also what DescribePixelFormat returns as the highest format number.
constexpr int format_count = sizeof formats / sizeof formats[0];

// The flags a format must have when asked for; the others are preferences.
constexpr DWORD required_flags =
    PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_STEREO;

// The format given to each window, keyed by handle; the mutex guards the map against concurrent
// SetPixelFormat and lookups.
struct WindowFormats {
    std::mutex mutex;
    std::unordered_map<HWND, int> by_window;
};

WindowFormats& window_formats()
{
    // Never destroyed, so lookups made while the process exits still find it.
    static auto* w = new WindowFormats;
    return *w;
}

// Memory DCs pass this check too, so ChoosePixelFormat and DescribePixelFormat accept them, though
// SetPixelFormat needs a DC with a window.
bool is_dc(HDC dc)
{
    const int kind = GetObjectType(dc);
    return kind == OBJ_DC || kind == OBJ_MEMDC;
}

}  // namespace

// Numbers out of range, 0 included, give null.
const PIXELFORMATDESCRIPTOR* pixel_format(int format)
{
    return format >= 1 && format <= format_count ? &formats[format - 1] : nullptr;
}

int window_pixel_format(HWND window)
{
    std::lock_guard lock(window_formats().mutex);
    auto it = window_formats().by_window.find(window);
    return it == window_formats().by_window.end() ? 0 : it->second;
}

}  // namespace helm::gl

using namespace helm::gl;

// Only RGBA requests are served. Every flag of required_flags that the request sets must be in the
// format; the rest of the request is scored, and the lowest score wins, the earlier format on a
// tie. Example: depth 16, alpha 0 and stencil 0 score 4 * 16 = 64 for format 1 and 4 * 8 + 2 * 8 +
// 8 = 56 for format 2, so format 2 is chosen.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted)
{
    if (!is_dc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!wanted || wanted->iPixelType != PFD_TYPE_RGBA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const DWORD required = wanted->dwFlags & required_flags;
    int best = 0;
    int best_score = 0;
    for (int i = 0; i < format_count; ++i) {
        const PIXELFORMATDESCRIPTOR& f = formats[i];
        // Neither format has PFD_DRAW_TO_BITMAP, PFD_SUPPORT_GDI or PFD_STEREO, so a request with
        // any of them finds nothing.
        if ((f.dwFlags & required) != required)
            continue;
        // Closest depth first, then alpha and stencil as asked.
        const int score = 4 * std::abs(f.cDepthBits - wanted->cDepthBits) + 2 * std::abs(f.cAlphaBits - wanted->cAlphaBits) +
                          std::abs(f.cStencilBits - wanted->cStencilBits);
        if (!best || score < best_score) {
            best = i + 1;
            best_score = score;
        }
    }
    if (!best)
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return best;
}

// The descriptor argument is ignored; only the format number counts.
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    HWND window = WindowFromDC(dc);
    if (!window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!pixel_format(format)) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    auto& w = window_formats();
    std::lock_guard lock(w.mutex);
    // Windows that are gone leave their entries here: drop them now.
    for (auto it = w.by_window.begin(); it != w.by_window.end();)
        it = IsWindow(it->first) ? std::next(it) : w.by_window.erase(it);
    // Stale entries are dropped first, so a handle that belonged to a destroyed window can take a
    // format again. The same format a second time succeeds; a different one fails and the first
    // stays.
    auto [it, added] = w.by_window.emplace(window, format);
    if (!added && it->second != format) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    return TRUE;
}

// 0 both for a DC without a window and for a window with no format.
int GetPixelFormat(HDC dc)
{
    HWND window = WindowFromDC(dc);
    const int format = window ? window_pixel_format(window) : 0;
    if (!format)
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
    return format;
}

int DescribePixelFormat(HDC dc, int format, UINT size, LPPIXELFORMATDESCRIPTOR out)
{
    if (!is_dc(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const PIXELFORMATDESCRIPTOR* f = pixel_format(format);
    if (!f) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 0;
    }
    // The descriptor is copied only when there is room for it; the number of formats is returned
    // either way, so a null out asks only for that number.
    if (out && size >= sizeof *out)
        *out = *f;
    return format_count;
}
