// Where the monitoring dialogs tell the main program what the operator did:
// the main window of the calling thread.
#pragma once

#include "afxwin.h"

namespace helm::dialogs {

// Posts to the thread's main window; nothing without one.
inline void post_to_main_window(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->PostMessage(message, wParam, lParam);
}

}  // namespace helm::dialogs
