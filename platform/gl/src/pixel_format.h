// What the contexts need of the pixel formats.
#pragma once

#include "helm/gl/wgl.h"

namespace helm::gl {

// Format n (from 1), or null.
const PIXELFORMATDESCRIPTOR* pixel_format(int format);
// The format SetPixelFormat gave the window; 0 for none.
int window_pixel_format(HWND window);

}  // namespace helm::gl
