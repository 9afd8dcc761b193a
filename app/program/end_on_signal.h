// The program ends through its close sequence when it is told to end
// (SIGINT from the terminal, SIGTERM, SIGHUP): the link is let go, the
// server asked to close and the placement saved, as after the operator's
// Yes. A second signal ends it at once.
#pragma once

#include <windows.h>

namespace helmsight {

// Installs the handlers; `window` is given (and taken back with null) by
// the main window as it opens and closes.
void end_on_signal();
void end_on_signal_window(HWND window);

}  // namespace helmsight
