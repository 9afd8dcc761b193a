// Portserver: the I/O server program. It owns the serial ports and shares
// what arrives on them with the client threads of any program of the
// station; Portlink starts it and talks to its window.
#include <cstdio>
#include <memory>
#include <string>

#include "clock_setter.h"
#include "command_line.h"
#include "port_server.h"
#include "helm/toolkit/CWinAppIni.h"

namespace {

// The application object: its profile is "Portserver.ini" beside the
// program ("/rtfd" deletes it first, so the server starts on defaults).
class CPortserverApp : public CWinAppIni {
public:
    CPortserverApp() : CWinAppIni("Portserver") {}

    BOOL InitInstance() override
    {
        // Help and a word it does not know end it before anything is read,
        // deleted ("/rtfd") or started.
        const std::string line = m_lpCmdLine ? m_lpCmdLine : "";
        if (helm::portserver::asks_for_help(line)) {
            std::fputs(helm::portserver::help_text(), stdout);
            m_nExitCode = 0;
            return FALSE;
        }
        if (const std::string bad = helm::portserver::unknown_argument(line); !bad.empty()) {
            std::fprintf(stderr, "Portserver: unknown argument '%s' (Portserver --help tells the others)\n",
                         bad.c_str());
            m_nExitCode = 2;
            return FALSE;
        }
        CWinAppIni::InitInstance();
        helm::portserver::install_clock_setter();
        m_server = std::make_unique<helm::portserver::PortServer>(
            helm::portserver::ServerOptions::parse(m_lpCmdLine ? m_lpCmdLine : ""));
        if (!m_server->start()) {
            m_nExitCode = 1;
            return FALSE;
        }
        return TRUE;
    }
    // The server's own loop, until it has closed.
    int Run() override
    {
        m_nExitCode = m_server->run();
        return ExitInstance();
    }
    int ExitInstance() override
    {
        m_server.reset();
        return CWinAppIni::ExitInstance();
    }

private:
    std::unique_ptr<helm::portserver::PortServer> m_server;
};

CPortserverApp theApp;

}  // namespace
