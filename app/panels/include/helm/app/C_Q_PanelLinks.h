// What the panels reach of the program: the sensor link and the long-lived
// dialogs the application object owns. Given to each panel once, after
// its construction; a panel without them shows and edits nothing.
#pragma once

class C_Q_Server;
class C_Q_DlgLoadingState;
class C_Q_DlgLogEvent;

struct C_Q_PanelLinks {
    C_Q_Server* server = nullptr;
    C_Q_DlgLoadingState* loading = nullptr;
    C_Q_DlgLogEvent* log = nullptr;
};
