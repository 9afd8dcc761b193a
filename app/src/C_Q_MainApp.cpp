/*
 * Registers the program's plugin controls, then runs the main dialog modally as the main window,
 * and returns FALSE so that no message loop follows.
 */
#include "helm/app/C_Q_MainApp.h"

#include <cstdio>
#include <string>

#include "afxdisp.h"
#include "helm/app/C_Q_DlgMain.h"
#include "helm/com/registry.h"
#include "helm/comctl/commctrl.h"

C_Q_MainApp::C_Q_MainApp() : CWinAppIni(nullptr) {}

void C_Q_MainApp::P_RegisterControls()
{
    std::string failures;
    helm::com::register_program_plugins(failures);
    // A registration failure is written to stderr and startup goes on.
    if (!failures.empty())
        std::fprintf(stderr, "Helmsight: %s", failures.c_str());
}

BOOL C_Q_MainApp::InitInstance()
{
    InitCommonControls();
    CWinAppIni::InitInstance();
    AfxEnableControlContainer();
    // Registered before the main dialog, whose dialogs create them by class id.
    P_RegisterControls();
    C_Q_DlgMain dialog(*this);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    if (dialog.m_hWnd)
        dialog.DestroyWindow();
    m_pMainWnd = nullptr;
    return FALSE;
}
