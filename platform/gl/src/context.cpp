// Rendering contexts. Each is an EGL context of its pixel format's
// configuration with a pbuffer the size of the window's client area it was
// last made current on (made again when that size changes; display lists
// and textures stay with the context). SwapBuffers reads the pbuffer and
// copies it into the window's client area through a window DC, which tells
// the screen, so a live display shows the frame as it shows any painting.

#include "helm/kernel/error.h"
#include "helm/gdi/wingdi.h"
#include "helm/user/winuser.h"

#include <EGL/egl.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "egl_display.h"
#include "helm/gdi/surface.h"
#include "helm/gl/wgl.h"
#include "helm/user/painting.h"
#include "pixel_format.h"

#ifndef ERROR_BUSY
#define ERROR_BUSY 170L
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace helm::gl {

namespace {

struct Context {
    EGLContext egl = EGL_NO_CONTEXT;
    EGLConfig config = nullptr;
    int format = 0;
    // The pbuffer drawn into, for `window` at its client size.
    EGLSurface surface = EGL_NO_SURFACE;
    HWND window = nullptr;
    int width = 0;
    int height = 0;
    bool current = false;  // on some thread
    std::vector<uint32_t> rows;  // the frame read back, bottom row first
};

struct Contexts {
    std::mutex mutex;
    std::map<uintptr_t, std::unique_ptr<Context>> by_handle;
    uintptr_t next = 0x4C000;  // handles: multiples of 4, apart from other kinds'
};

Contexts& contexts()
{
    static auto* c = new Contexts;
    return *c;
}

thread_local HGLRC current_context = nullptr;
thread_local HDC current_dc = nullptr;

Context* find(HGLRC handle)
{
    std::lock_guard lock(contexts().mutex);
    auto it = contexts().by_handle.find(reinterpret_cast<uintptr_t>(handle));
    return it == contexts().by_handle.end() ? nullptr : it->second.get();
}

void release_current()
{
    if (!current_context)
        return;
    if (Context* c = find(current_context))
        c->current = false;
    eglMakeCurrent(egl_display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    current_context = nullptr;
    current_dc = nullptr;
}

SIZE client_size(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return SIZE{std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top)};
}

// Gives the context a pbuffer for the window's present client size.
bool fit_surface(Context& c, HWND window)
{
    const SIZE size = client_size(window);
    if (c.surface != EGL_NO_SURFACE && c.window == window && c.width == size.cx && c.height == size.cy)
        return true;
    const EGLint attributes[] = {EGL_WIDTH, size.cx, EGL_HEIGHT, size.cy, EGL_NONE};
    EGLSurface made = eglCreatePbufferSurface(egl_display(), c.config, attributes);
    if (made == EGL_NO_SURFACE)
        return false;
    if (c.surface != EGL_NO_SURFACE) {
        if (c.current)
            eglMakeCurrent(egl_display(), made, made, c.egl);
        eglDestroySurface(egl_display(), c.surface);
    }
    c.surface = made;
    c.window = window;
    c.width = size.cx;
    c.height = size.cy;
    return true;
}

}  // namespace

}  // namespace helm::gl

using namespace helm::gl;

HGLRC wglCreateContext(HDC dc)
{
    HWND window = WindowFromDC(dc);
    if (!window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const int format = window_pixel_format(window);
    if (!format) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return nullptr;
    }
    EGLConfig config = egl_config(*pixel_format(format));
    if (egl_display() == EGL_NO_DISPLAY || !config) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto c = std::make_unique<Context>();
    c->egl = eglCreateContext(egl_display(), config, EGL_NO_CONTEXT, nullptr);
    if (c->egl == EGL_NO_CONTEXT) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    c->config = config;
    c->format = format;
    auto& all = contexts();
    std::lock_guard lock(all.mutex);
    const uintptr_t handle = all.next;
    all.next += 4;
    all.by_handle.emplace(handle, std::move(c));
    return reinterpret_cast<HGLRC>(handle);
}

BOOL wglDeleteContext(HGLRC handle)
{
    Context* c = find(handle);
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (handle == current_context)
        release_current();
    else if (c->current) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    if (c->surface != EGL_NO_SURFACE)
        eglDestroySurface(egl_display(), c->surface);
    eglDestroyContext(egl_display(), c->egl);
    std::lock_guard lock(contexts().mutex);
    contexts().by_handle.erase(reinterpret_cast<uintptr_t>(handle));
    return TRUE;
}

BOOL wglMakeCurrent(HDC dc, HGLRC handle)
{
    if (!handle) {
        release_current();
        return TRUE;
    }
    Context* c = find(handle);
    if (!c) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (c->current && handle != current_context) {
        SetLastError(ERROR_BUSY);
        return FALSE;
    }
    HWND window = WindowFromDC(dc);
    if (!window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (window_pixel_format(window) != c->format) {
        SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return FALSE;
    }
    // A DC held since the window was made draws where the window is now.
    helm::user::refresh_window_dc(dc);
    if (!fit_surface(*c, window)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    if (current_context && current_context != handle)
        release_current();
    if (!eglMakeCurrent(egl_display(), c->surface, c->surface, c->egl)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    c->current = true;
    current_context = handle;
    current_dc = dc;
    return TRUE;
}

HGLRC wglGetCurrentContext() { return current_context; }

HDC wglGetCurrentDC() { return current_dc; }

BOOL SwapBuffers(HDC dc)
{
    HWND window = WindowFromDC(dc);
    Context* c = current_context ? find(current_context) : nullptr;
    if (!window || !c || c->window != window) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const int width = c->width, height = c->height;
    c->rows.resize(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, c->rows.data());

    HBITMAP frame = CreateBitmap(width, height, 1, 32, nullptr);
    auto pixels = helm::gdi::bitmap_surface(frame);
    if (!pixels) {
        DeleteObject(frame);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // Little-endian BGRA bytes are the surface's 0xAARRGGBB; OpenGL's rows
    // run from the bottom. The window shows the frame opaque.
    cairo_surface_flush(pixels->cairo());
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = &c->rows[static_cast<size_t>(height - 1 - y) * width];
        uint32_t* to = pixels->row(y);
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    pixels->mark_dirty();
    HDC target = GetDC(window);
    HDC memory = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(memory, frame);
    BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, target);
    DeleteObject(frame);
    return TRUE;
}
