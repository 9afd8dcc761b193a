// The plug-in: its two plot classes and its entry points.

#include <windows.h>

#include "CFtCtrl.h"
#include "CFtCtrlModulo.h"

namespace {

// Registers two controls. Each has its CLSID, a description, a versioned and a version-independent
// ProgID and the shared type library, and each is built by Server::create for its own class.
helm::com::Server server({
    {helm::com::control_registration(CLSID_FtCtrl, "CFtCtrl Object", "Gaugebase.FtCtrl.1", "Gaugebase.FtCtrl",
                                     LIBID_Gaugebase),
     &helm::com::Server::create<gaugebase::CFtCtrl>},
    {helm::com::control_registration(CLSID_FtCtrlModulo, "CFtCtrlModulo Object", "Gaugebase.FtCtrlModulo.1",
                                     "Gaugebase.FtCtrlModulo", LIBID_Gaugebase),
     &helm::com::Server::create<gaugebase::CFtCtrlModulo>},
});

}  // namespace

// Exposes `server` through the plug-in's entry points.
HELM_COM_PLUGIN_ENTRY_POINTS(server)
