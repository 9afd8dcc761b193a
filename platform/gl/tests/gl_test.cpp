// The OpenGL layer: pixel formats of windows, contexts drawing into a
// window's client area through SwapBuffers, DCs that follow their window,
// and outline fonts.
#include <gtest/gtest.h>
#include "helm/kernel/error.h"
#include "helm/gdi/wingdi.h"
#include "helm/gl/wgl.h"
#include "helm/user/winuser.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "helm/gdi/pixel_checks.h"
#include "helm/test/support.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"

namespace {

using helm::gdi::testing::area_is;
using helm::gdi::testing::ink_bounds;
using helm::gdi::testing::pixel_is;

// Registers the test window class on first use; later calls reuse the name without registering
// again.
const char* plain_class()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "GlTestWindow";
        RegisterClass(&wc);
        return "GlTestWindow";
    }();
    return name;
}

// A double-buffered RGBA window request with 32 depth bits, which matches format 1 exactly (score
// 0).
PIXELFORMATDESCRIPTOR view_request()
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    return pfd;
}

// A top-level window with a child that renders.
struct GlWindow {
    HWND top = nullptr;
    HWND view = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;

    // The child view gets the pixel format and context; the top-level window holds the surface the
    // tests read pixels from. Messages are pumped until idle so that both windows are set up
    // before the DC is taken.
    explicit GlWindow(RECT child = {20, 10, 120, 70})
    {
        top = CreateWindowEx(0, plain_class(), "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 120, nullptr,
                             nullptr, nullptr, nullptr);
        view = CreateWindowEx(0, plain_class(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, child.left, child.top,
                              child.right - child.left, child.bottom - child.top, top, nullptr, nullptr, nullptr);
        helm::user::testing::pump_until_idle();
        dc = GetDC(view);
        PIXELFORMATDESCRIPTOR pfd = view_request();
        SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
        context = wglCreateContext(dc);
    }
    // The context is released before it is deleted; destroying the parent also destroys the child
    // view.
    ~GlWindow()
    {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(view, dc);
        DestroyWindow(top);
    }
    // Clears the view in one colour and shows it.
    void show(float r, float g, float b) const
    {
        // An ASSERT in a helper returns from show only, not from the calling test.
        ASSERT_TRUE(wglMakeCurrent(dc, context));
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(SwapBuffers(dc));
    }
    // The top-level window's surface, where the view sits at its offset in the parent.
    std::shared_ptr<helm::gdi::Surface> picture() const { return helm::user::window_surface(top); }
};

// Prints the platform, driver and renderer names, then requires the driver "swrast" and a renderer
// whose name contains "llvmpipe".
TEST(GlTest, TheRendererIsMesasSoftwareRasteriserWithoutAWindowSystem)
{
    const helm::gl::Renderer& r = helm::gl::renderer();
    ASSERT_TRUE(r.available) << r.failure;
    std::printf("EGL platform %s, driver %s, renderer %s\n", r.platform, r.driver, r.renderer);
    EXPECT_STREQ(r.driver, "swrast");
    EXPECT_NE(std::string(r.renderer).find("llvmpipe"), std::string::npos) << r.renderer;
}

// Case 3 asks for depth 16 without double buffering and gets format 2 (depth 24), the lower score;
// cases 4 and 5 ask for bitmap or GDI support, which neither format has.
TEST(GlTest, PixelFormatsAreChosenByTheirFlagsAndSetOncePerWindow)
{
    HWND w = CreateWindowEx(0, plain_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                            nullptr);
    HDC dc = GetDC(w);
    struct Case {
        DWORD flags;
        BYTE depth;
        BYTE alpha;
        bool found;
        BYTE found_depth;
    } cases[] = {
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 32, 0, true, 32},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 24, 8, true, 24},
        {PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 16, 0, true, 24},
        {PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL, 32, 0, false, 0},
        {PFD_SUPPORT_GDI | PFD_DOUBLEBUFFER, 32, 0, false, 0},
    };
    for (const Case& c : cases) {
        PIXELFORMATDESCRIPTOR want = view_request();
        want.dwFlags = c.flags;
        want.cDepthBits = c.depth;
        want.cAlphaBits = c.alpha;
        const int format = ChoosePixelFormat(dc, &want);
        EXPECT_EQ(format != 0, c.found) << "flags " << c.flags;
        if (!format)
            continue;
        PIXELFORMATDESCRIPTOR got{};
        // DescribePixelFormat returns the number of formats, which is at least the number just
        // chosen.
        EXPECT_GE(DescribePixelFormat(dc, format, sizeof got, &got), format);
        EXPECT_EQ(got.dwFlags & c.flags, c.flags);
        EXPECT_EQ(got.cDepthBits, c.found_depth);
        EXPECT_EQ(got.cColorBits, 24);
        // 40 is the nSize that rgba() writes, sizeof the descriptor.
        EXPECT_EQ(got.nSize, 40);
    }
    EXPECT_EQ(GetPixelFormat(dc), 0);
    EXPECT_EQ(wglCreateContext(dc), nullptr) << "no context before the window has a format";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PIXEL_FORMAT));
    ASSERT_TRUE(SetPixelFormat(dc, 1, nullptr));
    EXPECT_TRUE(SetPixelFormat(dc, 1, nullptr)) << "the same format again";
    // Format 2 after format 1 fails, and GetPixelFormat still reports 1.
    EXPECT_FALSE(SetPixelFormat(dc, 2, nullptr)) << "a window's format is set once";
    EXPECT_EQ(GetPixelFormat(dc), 1);
    // 99 is beyond the two formats.
    EXPECT_FALSE(SetPixelFormat(dc, 99, nullptr));
    ReleaseDC(w, dc);
    DestroyWindow(w);
}

// The view sits at (20, 10)-(120, 70) in the 200 x 120 parent; a red clear must fill exactly that
// rectangle, with the white parent left on either side.
TEST(GlTest, TheSwapShowsTheFrameInTheClientAreaOnly)
{
    GlWindow w;
    ASSERT_NE(w.context, nullptr);
    w.show(1, 0, 0);
    EXPECT_EQ(wglGetCurrentContext(), w.context);
    EXPECT_EQ(wglGetCurrentDC(), w.dc);
    auto pixels = w.picture();
    EXPECT_TRUE(area_is(*pixels, RECT{20, 10, 120, 70}, RGB(255, 0, 0)));
    EXPECT_TRUE(pixel_is(*pixels, 19, 40, RGB(255, 255, 255))) << "the parent is untouched";
    EXPECT_TRUE(pixel_is(*pixels, 120, 40, RGB(255, 255, 255)));

    // OpenGL's bottom row is the window's last one.
    ASSERT_TRUE(wglMakeCurrent(w.dc, w.context));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // A scissored clear of OpenGL row 0 only; after the swap it must show in window row 69, the
    // view's last, because OpenGL counts rows from the bottom.
    glScissor(0, 0, 100, 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(SwapBuffers(w.dc));
    EXPECT_TRUE(area_is(*pixels, RECT{20, 69, 120, 70}, RGB(0, 0, 255)));
    EXPECT_TRUE(area_is(*pixels, RECT{20, 10, 120, 69}, RGB(0, 0, 0)));

    // What was swapped is still what the frame buffer reads back.
    unsigned char corner[3] = {};
    // Reading row 0 after the swap checks that the back buffer still holds the frame; its blue
    // channel is 255.
    glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, corner);
    EXPECT_EQ(corner[2], 255);

    wglMakeCurrent(nullptr, nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // SwapBuffers fails once the thread has no current context.
    EXPECT_FALSE(SwapBuffers(w.dc)) << "no context is current";
}

// After the resize, the same DC and context show into the view's new rectangle, (50, 40)-(250,
// 160) of a 300-wide surface, and GDI drawing through that DC uses the new origin: a 10 x 10 black
// box at view (0, 0) lands at (50, 40).
TEST(GlTest, AHeldDcAndTheFrameFollowTheWindowWhenItMovesAndGrows)
{
    GlWindow w;
    w.show(0, 1, 0);
    // The parent grows (a new surface) and the view moves and grows in it.
    SetWindowPos(w.top, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE);
    MoveWindow(w.view, 50, 40, 200, 120, TRUE);
    helm::user::testing::pump_until_idle();
    w.show(0, 0, 1);
    auto pixels = w.picture();
    ASSERT_EQ(pixels->width(), 300);
    EXPECT_TRUE(area_is(*pixels, RECT{50, 40, 250, 160}, RGB(0, 0, 255)));
    // GDI through the DC held since the start lands at the view's new place.
    RECT box{0, 0, 10, 10};
    FillRect(w.dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(area_is(*pixels, RECT{50, 40, 60, 50}, RGB(0, 0, 0)));
    EXPECT_TRUE(pixel_is(*pixels, 61, 40, RGB(0, 0, 255)));
}

TEST(GlTest, AContextIsCurrentOnOneWindowFormatAndIsReleasedWhenDeleted)
{
    GlWindow a;
    HWND other = CreateWindowEx(0, plain_class(), "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr,
                                nullptr);
    HDC other_dc = GetDC(other);
    // The other window never got a pixel format, so the context cannot be made current on it.
    EXPECT_FALSE(wglMakeCurrent(other_dc, a.context)) << "the window has no format";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PIXEL_FORMAT));
    ASSERT_TRUE(wglMakeCurrent(a.dc, a.context));
    HGLRC second = wglCreateContext(a.dc);
    ASSERT_NE(second, nullptr);
    // Deleting a context other than the current one leaves the current one in place, and a second
    // delete of the same handle fails.
    ASSERT_TRUE(wglDeleteContext(second));
    EXPECT_FALSE(wglDeleteContext(second));
    EXPECT_EQ(wglGetCurrentContext(), a.context);
    EXPECT_FALSE(wglMakeCurrent(a.dc, reinterpret_cast<HGLRC>(0x1234)));
    ReleaseDC(other, other_dc);
    DestroyWindow(other);
}

// Renders one character of a 1-em outline font filling the view.
std::shared_ptr<helm::gdi::Surface> glyph_picture(GlWindow& w, char c, GLYPHMETRICSFLOAT& metrics)
{
    // The height does not matter, because outlines always come out in em units.
    HFONT font = CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(w.dc, font);
    EXPECT_TRUE(wglMakeCurrent(w.dc, w.context));
    // One character is compiled into list 1000, with deviation 0 and extrusion 0.1.
    EXPECT_TRUE(wglUseFontOutlines(w.dc, BYTE(c), 1, 1000, 0, 0.1f, WGL_FONT_POLYGONS, &metrics));
    SelectObject(w.dc, old);
    DeleteObject(font);
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps x from -0.1 to 0.9 em and y from -0.2 to 0.8 em onto 100 x 100 pixels, so one em spans
    // 100 pixels and the base line y = 0 falls on pixel row 80 from the top.
    glOrtho(-0.1, 0.9, -0.2, 0.8, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // With culling on, the back cap at -0.1, wound away from the viewer, is dropped, so the
    // picture shows the front face.
    glEnable(GL_CULL_FACE);  // the front faces face the viewer
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    glCallList(1000);
    glDisable(GL_CULL_FACE);
    EXPECT_TRUE(SwapBuffers(w.dc));
    auto pixels = helm::user::window_surface(w.top);
    return pixels;
}

TEST(GlTest, OutlineGlyphsAreFilledWithTheirHolesAndCarryTheirMetrics)
{
    GlWindow w(RECT{0, 0, 100, 100});
    GLYPHMETRICSFLOAT o{};
    auto pixels = glyph_picture(w, 'O', o);
    helm::gdi::testing::keep_png(*pixels, "gl_glyph_O");
    // Liberation Sans (Arial's metrics): "O" is about 0.7 em tall and wide.
    EXPECT_NEAR(o.gmfCellIncX, 0.778, 0.01);
    EXPECT_NEAR(o.gmfBlackBoxY, 0.72, 0.03);
    EXPECT_GT(o.gmfBlackBoxX, 0.6f);
    EXPECT_NEAR(o.gmfptGlyphOrigin.y, o.gmfBlackBoxY - 0.012, 0.02) << "the top of the ink above the base line";
    // The ring is inked, its middle is a hole.
    const int cx = int((o.gmfptGlyphOrigin.x + o.gmfBlackBoxX / 2 + 0.1) * 100);
    const int cy = int((0.8 - (o.gmfptGlyphOrigin.y - o.gmfBlackBoxY / 2)) * 100);
    EXPECT_TRUE(pixel_is(*pixels, cx, cy, RGB(0, 0, 0))) << "the hole";
    const RECT ink = ink_bounds(*pixels, RECT{0, 0, 100, 100}, RGB(0, 0, 0));
    EXPECT_NEAR(ink.right - ink.left, o.gmfBlackBoxX * 100, 2);
    EXPECT_NEAR(ink.bottom - ink.top, o.gmfBlackBoxY * 100, 2);
    // The ink's bottom at row 80 puts the glyph's base line at y = 0, as the projection places it.
    EXPECT_NEAR(ink.bottom, 80, 2) << "the base line at y = 0";

    // A space has an advance but no contours, so its list only translates and draws nothing.
    GLYPHMETRICSFLOAT space{};
    pixels = glyph_picture(w, ' ', space);
    EXPECT_GT(space.gmfCellIncX, 0.2f);
    EXPECT_EQ(helm::gdi::testing::ink_count(*pixels, RECT{0, 0, 100, 100}, RGB(0, 0, 0)), 0);
}

TEST(GlTest, FontOutlinesNeedACurrentContextAndPolygons)
{
    GlWindow w;
    wglMakeCurrent(nullptr, nullptr);
    // Fails because no context is current.
    EXPECT_FALSE(wglUseFontOutlines(w.dc, 'A', 1, 100, 0, 0, WGL_FONT_POLYGONS, nullptr));
    ASSERT_TRUE(wglMakeCurrent(w.dc, w.context));
    // This one fails only on the format; the same call with polygons succeeds below, so the DC and
    // its font are not at fault.
    EXPECT_FALSE(wglUseFontOutlines(w.dc, 'A', 1, 100, 0, 0, WGL_FONT_LINES, nullptr));
    EXPECT_TRUE(wglUseFontOutlines(w.dc, 'A', 1, 100, 0, 0, WGL_FONT_POLYGONS, nullptr)) << "the DC's own font";
}

// Without Mesa (its EGL vendor or its software driver missing) the layer
// says so once on standard error, and refuses contexts with
// ERROR_NOT_SUPPORTED; windows go on without their 3D pictures. The child
// writes its standard error to args[0] and exits with the first check
// that failed.
HELM_TEST_CHILD(gl_without_mesa)
{
    // The child's standard error goes to the file the parent reads, so the one warning printed by
    // the display setup lands there.
    const int err = open(args.at(0).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || dup2(err, 2) < 0)
        return 10;
    // Creating the context must fail with ERROR_NOT_SUPPORTED; the second attempt checks that the
    // refusal repeats, while the message, printed by the one-time setup, must not.
    GlWindow w;
    if (w.context || GetLastError() != DWORD(ERROR_NOT_SUPPORTED))
        return 11;
    if (wglCreateContext(w.dc) || GetLastError() != DWORD(ERROR_NOT_SUPPORTED))
        return 12;
    const helm::gl::Renderer& r = helm::gl::renderer();
    if (r.available || !*r.failure)
        return 13;
    return 0;
}

// Each case starts a fresh child process, so the one-time display setup runs again under an
// environment that points EGL's vendor list at none.json in the temporary directory, or the driver
// search path at that directory.
TEST(GlTest, WithoutMesaContextsAreRefusedAndTheReasonIsWrittenOnce)
{
    helm::test::TempDir dir;
    const struct {
        const char* name;
        std::map<std::string, std::string> env;
    } cases[] = {
        {"no_egl_vendor", {{"__EGL_VENDOR_LIBRARY_FILENAMES", dir.file("none.json")}}},
        {"no_software_driver", {{"LIBGL_DRIVERS_PATH", dir.path()}}},
    };
    for (const auto& c : cases) {
        const std::string err = dir.file(std::string(c.name) + ".err");
        helm::test::Child child = helm::test::spawn_child("gl_without_mesa", {err}, c.env);
        EXPECT_EQ(child.wait(), 0) << c.name;
        const std::string text = helm::test::read_file(err);
        const size_t first = text.find("helm gl: no OpenGL rendering: ");
        EXPECT_NE(first, std::string::npos) << c.name << ": " << text;
        // A search from one past the first hit must find no second "helm gl:" line.
        EXPECT_EQ(text.find("helm gl:", first + 1), std::string::npos) << c.name << ": said once";
    }
}

}  // namespace
