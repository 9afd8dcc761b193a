// The one EGL display of the process and the configurations behind the
// pixel formats.
#pragma once

#include <EGL/egl.h>

#include "helm/gl/wgl.h"

namespace helm::gl {

// The display, initialised at first use with OpenGL bound; EGL_NO_DISPLAY
// when there is none (renderer() says why).
EGLDisplay egl_display();
// The configuration of a pixel format (see pixel_format.cpp), or null.
EGLConfig egl_config(const PIXELFORMATDESCRIPTOR& format);

}  // namespace helm::gl
