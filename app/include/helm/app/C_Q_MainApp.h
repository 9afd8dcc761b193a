// C_Q_MainApp: the main program's application object. Its profile is the
// INI file beside the program; it builds the sensor link and the long-lived
// monitoring dialogs once (in this order; destroyed in reverse) and shows
// the main dialog modally for the whole life of the program.
#pragma once

#include "helm/dialogs/C_Q_DlgCompassRose.h"
#include "helm/dialogs/C_Q_DlgDataViewer.h"
#include "helm/dialogs/C_Q_DlgGraph.h"
#include "helm/dialogs/C_Q_DlgLoadingState.h"
#include "helm/dialogs/C_Q_DlgLogEvent.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CWinAppIni.h"

class C_Q_MainApp : public CWinAppIni {
public:
    C_Q_MainApp();

    BOOL InitInstance() override;
    // Registers the controls beside the program in the station (the 3D
    // compass among them), so that the dialogs can create them.
    void P_RegisterControls();

    C_Q_Server m_server;
    C_Q_DlgCompassRose m_compassRose;
    C_Q_DlgDataViewer m_dataViewer;
    C_Q_DlgLogEvent m_logEvent;
    C_Q_DlgLoadingState m_loadingState;
    C_Q_DlgGraph m_graph;
};
