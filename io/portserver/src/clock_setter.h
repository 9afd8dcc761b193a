// The PC's clock set from GPS time. Portserver installs the clock setter
// that Portlink's time sentences (RMC, ZDA, "$PIFM", unless the port's
// options say NOCLOCK) go through; a program without the privilege to set
// the clock leaves one trace line that says so, and nothing else happens.
#pragma once

#include <functional>

#include <windows.h>

namespace helm::portserver {

// What really sets the clock; tests give their own.
using SystemClockSetter = std::function<BOOL(const SYSTEMTIME& local)>;

// Installs the process's clock setter over `system` (by default the real
// system clock).
void install_clock_setter(SystemClockSetter system = {});

}  // namespace helm::portserver
