// The window layer's OpenGL interface in place of WGL: pixel formats of
// windows, rendering contexts made current on a window's device context,
// the buffer swap that shows a frame in the window, and outline fonts as
// display lists. Rendering is OpenGL 1.1 fixed function and GLU on Mesa
// (<GL/gl.h>, <GL/glu.h>); every frame is drawn off-screen and the swap
// copies it into the window's picture, so a headless window and a window
// on a live X screen show the same pixels.
#pragma once

#include "helm/kernel/types.h"

DECLARE_HANDLE(HGLRC);

#ifndef ERROR_INVALID_PIXEL_FORMAT
#define ERROR_INVALID_PIXEL_FORMAT 2000L
#endif
#ifndef ERROR_INVALID_HANDLE
#define ERROR_INVALID_HANDLE 6L
#endif
#ifndef ERROR_DC_NOT_FOUND
#define ERROR_DC_NOT_FOUND 1425L
#endif
#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif

// Pixel format flags and kinds.
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_GENERIC_FORMAT 0x00000040
#define PFD_NEED_PALETTE 0x00000080
#define PFD_NEED_SYSTEM_PALETTE 0x00000100
#define PFD_SWAP_EXCHANGE 0x00000200
#define PFD_SWAP_COPY 0x00000400
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

typedef struct tagPIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR, *PPIXELFORMATDESCRIPTOR, *LPPIXELFORMATDESCRIPTOR;
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "the size callers write in nSize");

// The formats a window can have: numbered from 1, each double-buffered RGBA
// with 8 bits a colour. ChoosePixelFormat gives the closest one with every
// flag asked for (0 when none has them); SetPixelFormat sets it once per
// window, as on Windows (a second, different format is refused).
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* wanted);
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* wanted);
int GetPixelFormat(HDC dc);
// Fills `out` (when not null and `size` holds it) and returns the number of
// formats; 0 for a format that does not exist.
int DescribePixelFormat(HDC dc, int format, UINT size, LPPIXELFORMATDESCRIPTOR out);

// A rendering context for the pixel format of the DC's window; null (with
// ERROR_INVALID_PIXEL_FORMAT) while the window has none, or when no OpenGL
// driver is there (traced once with the reason; the window stays as its
// painting leaves it).
HGLRC wglCreateContext(HDC dc);
BOOL wglDeleteContext(HGLRC context);
// Makes the context current on the calling thread, drawing into the DC's
// window at its client size; (null, null) or a null context releases the
// current one. A context is current on one thread at a time.
BOOL wglMakeCurrent(HDC dc, HGLRC context);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Shows the frame drawn so far in the DC's window (its client area) and
// keeps it as the picture read back by glReadPixels. The window's context
// must be current on the calling thread.
BOOL SwapBuffers(HDC dc);

// Outline fonts: display lists listBase + i for the characters first + i of
// the font selected into the DC, as polygons in a space where the font's em
// is 1.0, extruded `extrusion` towards -z; each list ends by moving to the
// next character's origin. `deviation` is the largest distance of the
// straight segments from the curves (0: one design unit of the font).
// Metrics, when asked, are in the same units. Needs a current context.
#define WGL_FONT_LINES 0
#define WGL_FONT_POLYGONS 1

typedef struct _POINTFLOAT {
    FLOAT x;
    FLOAT y;
} POINTFLOAT, *PPOINTFLOAT;

typedef struct _GLYPHMETRICSFLOAT {
    FLOAT gmfBlackBoxX;
    FLOAT gmfBlackBoxY;
    POINTFLOAT gmfptGlyphOrigin;  // the ink box's top-left from the origin
    FLOAT gmfCellIncX;
    FLOAT gmfCellIncY;
} GLYPHMETRICSFLOAT, *PGLYPHMETRICSFLOAT, *LPGLYPHMETRICSFLOAT;

BOOL wglUseFontOutlines(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation, FLOAT extrusion,
                        int format, LPGLYPHMETRICSFLOAT metrics);
#define wglUseFontOutlinesA wglUseFontOutlines

namespace helm::gl {

// What the layer renders with, found at first use: the EGL platform
// ("device" for Mesa's software device, "surfaceless"), the driver and
// OpenGL's renderer string; `failure` says why nothing could be had.
struct Renderer {
    bool available = false;
    const char* platform = "";
    const char* driver = "";
    const char* renderer = "";
    const char* failure = "";
};
const Renderer& renderer();

}  // namespace helm::gl
