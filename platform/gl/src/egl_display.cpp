// Which EGL display renders: Mesa's software device when EGL lists it
// (EGL_EXT_platform_device with EGL_MESA_device_software), else the
// surfaceless platform, whose driver is the software rasteriser on a
// machine without a render node. Both need no window system: frames go
// to pbuffers and reach windows through SwapBuffers.

#include "egl_display.h"

#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace helm::gl {

namespace {

// Everything the display lookup learns, built once by state(); the three strings own the text that
// the Renderer's char pointers in info refer to, so they must not change after those pointers are
// taken.
struct DisplayState {
    EGLDisplay display = EGL_NO_DISPLAY;
    Renderer info;
    std::string driver;
    std::string renderer;
    std::string failure;
};

// Matches a whole name in a space-separated extension list, so text that is only part of a longer
// name does not count: looking for "EGL_EXT_device" in "EGL_EXT_device_base" finds the text, but
// p[n] is '_', so the search moves on. A null list counts as no extensions.
bool has_extension(const char* list, const char* name)
{
    if (!list)
        return false;
    const size_t n = std::strlen(name);
    // Each hit needs the list's start or a space before it and a space or the end after it; after
    // a failed check the search resumes n characters on.
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0'))
            return true;
    return false;
}

// Gives the software device's display only when the client extensions offer both device
// enumeration and device platform displays and all three entry points resolve; otherwise
// EGL_NO_DISPLAY, so state() can fall back. The display is not initialised here.
EGLDisplay software_device_display()
{
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_EXT_platform_device") || !has_extension(client, "EGL_EXT_device_enumeration"))
        return EGL_NO_DISPLAY;
    auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto device_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    auto platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!query_devices || !device_string || !platform_display)
        return EGL_NO_DISPLAY;
    // At most 16 devices are looked at; count receives how many were written.
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (!query_devices(16, devices, &count))
        return EGL_NO_DISPLAY;
    // The first device whose own extension list names the software device wins.
    for (EGLint i = 0; i < count; ++i)
        if (has_extension(device_string(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software"))
            return platform_display(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
    return EGL_NO_DISPLAY;
}

// The fallback: a surfaceless-platform display for the default device, or EGL_NO_DISPLAY when the
// client lacks that platform or the entry point.
EGLDisplay surfaceless_display()
{
    if (!has_extension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless"))
        return EGL_NO_DISPLAY;
    auto platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    return platform_display ? platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                            : EGL_NO_DISPLAY;
}

// True only for a real display that initialises and accepts the desktop OpenGL API; the version
// numbers are read and then ignored. The EGL_NO_DISPLAY test short-circuits, so eglInitialize
// never sees it.
bool initialise(EGLDisplay display)
{
    EGLint major = 0, minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) && eglBindAPI(EGL_OPENGL_API);
}

// The renderer's name, read once from a 1 x 1 pbuffer.
EGLConfig choose_config(EGLDisplay display, const PIXELFORMATDESCRIPTOR& format);

// Proves the display can give an OpenGL context: a throwaway context is made current on a 1 x 1
// pbuffer, GL_RENDERER is read, and whatever context and surfaces were current before are put
// back. An empty result means no config, context or surface, or a failed make-current; state()
// treats it as failure.
std::string renderer_name(EGLDisplay display)
{
    // Only colour and depth are set, so choose_config asks for 0 alpha and 0 stencil bits and
    // prefers a config with exactly 24 depth bits.
    PIXELFORMATDESCRIPTOR any{};
    any.cColorBits = 24;
    any.cDepthBits = 24;
    EGLConfig config = choose_config(display, any);
    if (!config)
        return "";
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    std::string name;
    // Saved before switching, so a caller's current context survives the probe.
    EGLContext previous = eglGetCurrentContext();
    EGLSurface draw = eglGetCurrentSurface(EGL_DRAW), read = eglGetCurrentSurface(EGL_READ);
    if (context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
        if (const GLubyte* text = glGetString(GL_RENDERER))
            name = reinterpret_cast<const char*>(text);
        // Restores only when the switch took place; previous may be EGL_NO_CONTEXT, which leaves
        // the thread with nothing current.
        eglMakeCurrent(display, draw, read, previous);
    }
    // Surface and context are destroyed separately because either may exist without the other.
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
    return name;
}

// Builds the process's display on the first call, in a static initialiser, which C++ runs once
// even with several threads: the software device first, then surfaceless, then none. The object is
// never freed, so the char pointers in info stay valid for the life of the process.
DisplayState& state()
{
    static DisplayState* s = [] {
        auto* made = new DisplayState;
        made->display = software_device_display();
        // platform is set before each attempt so that it names the one that succeeded; when both
        // fail it becomes "".
        made->info.platform = "device";
        if (!initialise(made->display)) {
            made->display = surfaceless_display();
            made->info.platform = "surfaceless";
            if (!initialise(made->display)) {
                made->display = EGL_NO_DISPLAY;
                made->info.platform = "";
                made->failure = "no EGL display without a window system (Mesa's libegl-mesa0 and "
                                "libgl1-mesa-dri are needed)";
            }
        }
        // A display that initialises but gives no context is terminated and treated as absent,
        // with its own failure text.
        if (made->display != EGL_NO_DISPLAY) {
            auto driver_name =
                reinterpret_cast<const char* (*)(EGLDisplay)>(eglGetProcAddress("eglGetDisplayDriverName"));
            // The driver-name entry point is optional; when it is absent or returns null, driver
            // stays empty.
            if (driver_name && driver_name(made->display))
                made->driver = driver_name(made->display);
            made->renderer = renderer_name(made->display);
            if (made->renderer.empty()) {
                made->failure = "the EGL display gives no OpenGL context";
                eglTerminate(made->display);
                made->display = EGL_NO_DISPLAY;
            }
        }
        // The pointers are taken only after every string has its final value.
        made->info.available = made->display != EGL_NO_DISPLAY;
        made->info.driver = made->driver.c_str();
        made->info.renderer = made->renderer.c_str();
        made->info.failure = made->failure.c_str();
        // Said once, where the operator sees it: the program runs on, its
        // 3D views without pictures.
        if (!made->info.available)
            std::fprintf(stderr, "helm gl: no OpenGL rendering: %s; windows show no 3D pictures\n",
                         made->info.failure);
        return made;
    }();
    return *s;
}

// Asks EGL for pbuffer-capable OpenGL configs with 8-bit RGB and at least the format's alpha,
// depth and stencil bits, then returns the first whose sizes match exactly. Failing that it
// returns configs[0], whatever its sizes, and null when the query fails or lists nothing. Example:
// format 1 wants alpha 0, depth 32 and stencil 0; with no exact depth-32 config, the first listed
// config is taken.
EGLConfig choose_config(EGLDisplay display, const PIXELFORMATDESCRIPTOR& format)
{
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                             EGL_ALPHA_SIZE, format.cAlphaBits, EGL_DEPTH_SIZE, format.cDepthBits,
                             EGL_STENCIL_SIZE, format.cStencilBits, EGL_NONE};
    // Up to 64 candidates are examined.
    EGLConfig configs[64];
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, configs, 64, &count))
        return nullptr;
    // The sizes asked for are minimums: take the one that has them exactly.
    for (EGLint i = 0; i < count; ++i) {
        EGLint r = 0, g = 0, b = 0, a = 0, depth = 0, stencil = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &a);
        eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth);
        eglGetConfigAttrib(display, configs[i], EGL_STENCIL_SIZE, &stencil);
        if (r == 8 && g == 8 && b == 8 && a == format.cAlphaBits && depth == format.cDepthBits &&
            stencil == format.cStencilBits)
            return configs[i];
    }
    return count > 0 ? configs[0] : nullptr;
}

}  // namespace

// Forces the one-time setup and returns its display, which may be EGL_NO_DISPLAY.
EGLDisplay egl_display() { return state().display; }

// Null when there is no display, so callers need not check the display first.
EGLConfig egl_config(const PIXELFORMATDESCRIPTOR& format)
{
    EGLDisplay display = state().display;
    return display == EGL_NO_DISPLAY ? nullptr : choose_config(display, format);
}

// Once state() has run, info is complete and does not change again.
const Renderer& renderer()
{
    egl_display();
    return state().info;
}

}  // namespace helm::gl
