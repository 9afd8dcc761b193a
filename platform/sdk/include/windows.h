// The one header the suite's code includes for the platform, as it would on
// Windows: the kernel, the station's atoms, drawing (GDI and GDI+), windows
// and their controls, OpenGL rendering contexts, and the component model.
#pragma once

#include "helm/kernel/clock.h"
#include "helm/kernel/error.h"
#include "helm/kernel/files.h"
#include "helm/kernel/mapping.h"
#include "helm/kernel/messages.h"
#include "helm/kernel/objects.h"
#include "helm/kernel/process.h"
#include "helm/kernel/profile.h"
#include "helm/kernel/sync.h"
#include "helm/kernel/threads.h"
#include "helm/kernel/trace.h"
#include "helm/kernel/types.h"

#include "helm/station/atoms.h"

#include "helm/gdi/gdiplus.h"
#include "helm/gdi/wingdi.h"

#include "helm/user/winuser.h"
#include "helm/user/shellapi.h"

#include "helm/gl/wgl.h"

#include "helm/com/com.h"
