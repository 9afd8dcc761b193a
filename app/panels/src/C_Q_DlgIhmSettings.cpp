/*
 * Runs a settings panel with four pages: the sensor link (serial or Ethernet), data recording,
 * saving settings and loading settings. The constructor registers the pages, and OnInitDialog
 * builds them, fills the link page from the server's port lists and connection state, then
 * restores the window's saved placement. P_Relayout folds the record and file pages while no
 * sensor type is known or a load runs. Otherwise it proposes a fresh save file name. Validating a
 * page routes to on_link, on_save or on_load. A link click made while a connection attempt is
 * running (state -1) is parked in m_waitingRequest and replayed by a polling timer.
 */
#include "helm/app/C_Q_DlgIhmSettings.h"

#include <cstring>

#include "file_names.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/C_Q_DlgLoadingState.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

namespace {

constexpr UINT_PTR wait_timer = 29;  // retries a connect click while an attempt runs
// The connection state is polled at this interval until it leaves -1, so a parked click waits at
// most about this long after the attempt ends.
constexpr UINT wait_ms = 100;

// Every connection uses these fixed parameters, and for Ethernet connect then overwrites the four
// IP bytes with the address typed on the link page.
sCNX_PARAM link_parameters()
{
    return sCNX_PARAM{19200, 1, 2, 0, 1, {0, 0, 0, 0}, 8110};
}

CString text(UINT id)
{
    CStringLang s;
    s.LoadString(id);
    return s;
}

// Stops at the first NUL or after size bytes, so a fixed-size sensor field without a terminator is
// never read past its end: with size 8, "ABC" then NULs gives "ABC", while 8 non-NUL bytes give
// all 8.
std::string field(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

}  // namespace

C_Q_DlgIhmSettings::C_Q_DlgIhmSettings(CWnd* parent)
    : C_Q_DlgPanel(IDD_IHM_SETTINGS, parent, "IhmSettings", IDS_CAPTION_IHM, 15015),
      m_linkPage(this), m_loadPage(this), m_savePage(this), m_recordPage(this)
{
    // Both file pages share the IDD_RUB_FILE template, and this type flag is what distinguishes
    // the load page (0) from the save page (1).
    m_loadPage.P_SetTypeDlg(0);
    m_savePage.P_SetTypeDlg(1);
    P_AddPage(&m_linkPage, IDD_RUB_SERIAL_ETHERNET_REP, true);
    P_AddPage(&m_recordPage, IDD_RUB_DATA_RECORD, false);
    P_AddPage(&m_savePage, IDD_RUB_FILE, false);
    P_AddPage(&m_loadPage, IDD_RUB_FILE, false);
}

void C_Q_DlgIhmSettings::F_SetFolders(const char* programDirectory)
{
    // A null directory is treated as empty, which makes both default folders relative paths
    // starting with a backslash.
    const std::string dir = programDirectory ? programDirectory : "";
    const std::string settings = dir + "\\SettingsFile\\";
    // A failure here, such as an existing folder, is ignored, and a folder stored in the profile
    // takes precedence over this default.
    CreateDirectory(settings.c_str(), nullptr);
    const CString settingsFolder = AfxGetApp()->GetProfileString("SettingsFile", "Directory", settings.c_str());
    m_loadPage.P_SetFolderText(settingsFolder);
    m_savePage.P_SetFolderText(settingsFolder);
    const std::string record = dir + "\\DataRecord\\";
    CreateDirectory(record.c_str(), nullptr);
    m_recordPage.P_SetFolder(AfxGetApp()->GetProfileString("DataRecord", "Directory", record.c_str()));
}

std::string C_Q_DlgIhmSettings::F_NewSettingsFileName() const
{
    std::string system, serial;
    if (C_Q_TvrCtrlCmd* commands = F_Commands()) {
        const sTVR_SETTINGS* read = commands->F_GetAllTvrCnfSys();
        system = field(read->SystemName, TVR_TEXT_SIZE);
        serial = field(read->SerialNumber, TVR_TEXT_SIZE);
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[160];
    std::snprintf(name, sizeof name, "%s_%s_%d-%d-%d_%d-%d-%d.txt", system.c_str(), serial.c_str(), now.wDay,
                  now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond);
    // The sensor's texts come from outside: nothing in them may leave the folder.
    return helm::app::clean_file_name(name);
}

void C_Q_DlgIhmSettings::fill_link_page()
{
    C_Q_Server* server = F_Server();
    if (!server)
        return;
    CString transport = text(IDS_LINK_TRANSPORT), port = text(IDS_LINK_IP_PORT);
    m_linkPage.P_UpdateEthernetFixedSettings(&transport, &port);
    const sCNX_PARAM* param = server->F_GetCnxParam();
    m_linkPage.F_SetIPAdresse(param->IpAddress[0], param->IpAddress[1], param->IpAddress[2], param->IpAddress[3]);
    m_linkPage.P_CreateListSocketRep(server->F_GetListValidSocketPort(), server->F_GetTailleListSocketPort());
    // Clears the Ethernet selection (kind 2) after filling its port list, just as the serial one
    // (kind 1) is cleared below, before the current connection is marked.
    m_linkPage.P_SelectRepCnx(2, 0, false);
    CString baud = text(IDS_LINK_BAUD), parity = text(IDS_LINK_PARITY), stop = text(IDS_LINK_STOP_BITS);
    m_linkPage.P_UpdateSerialHardSettings(&baud, &parity, &stop);
    m_linkPage.P_CreateListSerialRep(server->F_GetListValidSerialPort(), server->F_GetTailleListSerialPort());
    m_linkPage.P_SelectRepCnx(1, 0, false);
    const int state = server->F_GetCnxSystemState();
    // A positive state is the connected port and is marked as connected, while zero or a negative
    // state marks nothing as connected.
    m_linkPage.P_SelectRepCnx(unsigned(server->F_GetCnxSystemType()), unsigned(state > 0 ? state : 0), state > 0);
}

BOOL C_Q_DlgIhmSettings::OnInitDialog()
{
    C_Q_DlgPanel::OnInitDialog();
    C_Q_Server* server = F_Server();
    const bool anyPort =
        server && (server->F_GetTailleListSerialPort() > 0 || server->F_GetTailleListSocketPort() > 0);
    F_MakePage(link_page);
    // The link page keeps its restored expansion only when the server offers at least one serial
    // or socket port.
    m_slots[link_page].expanded = anyPort && m_slots[link_page].expanded;
    fill_link_page();
    F_MakePage(load_page);
    F_MakePage(save_page);
    F_MakePage(record_page);
    // Only the link page's folding is read back: the others start folded.
    for (size_t i = record_page; i <= load_page; ++i)
        m_slots[i].expanded = false;
    for (Slot& slot : m_slots)
        slot.shown = true;
    P_Relayout();
    CWindowTools::F_WindowStateLoad(*AfxGetApp(), *this, "Window State", m_key, false, true);
    // Seeds the last connection type so a later click knows which selection to clear when it
    // disconnects.
    m_linkType = server ? unsigned(server->F_GetCnxSystemType()) : 0;
    return TRUE;
}

void C_Q_DlgIhmSettings::P_Relayout()
{
    // Calls that come before the window exists are ignored, because the pages and controls are not
    // built yet.
    if (!m_hWnd)
        return;
    const bool inactive = F_SensorType() == 0 || F_LoadInProcess();
    for (size_t i = record_page; i <= load_page; ++i) {
        if (inactive)
            m_slots[i].expanded = false;
    }
    if (!inactive)
        m_savePage.P_SetFileNameText(F_NewSettingsFileName().c_str());
    P_LayoutColumn({IDOK, IDC_PANEL_CANCEL});
    // With no serial port available, the serial section stays disabled even though the page is
    // expanded.
    if (C_Q_Server* server = F_Server(); server && server->F_GetTailleListSerialPort() == 0)
        m_linkPage.P_EnableRepSerie(false);
}

UINT C_Q_DlgIhmSettings::F_PageIcon(size_t index) const
{
    if (index == link_page) {
        C_Q_Server* server = F_Server();
        const bool anyPort =
            server && (server->F_GetTailleListSerialPort() > 0 || server->F_GetTailleListSocketPort() > 0);
        return anyPort ? IDI_PAGE_ACTIVE : IDI_PAGE_INACTIVE;
    }
    return F_SensorType() == 0 || F_LoadInProcess() ? IDI_PAGE_INACTIVE : IDI_PAGE_ACTIVE;
}

void C_Q_DlgIhmSettings::P_Reset()
{
    m_recordPage.P_Reset();
    P_Relayout();
}

void C_Q_DlgIhmSettings::OnCancel()
{
    // Cancelling does not stop a running recording; the operator is only told it continues while
    // the panel hides.
    if (m_recordPage.F_IsRecording())
        ::MessageBox(m_hWnd, text(IDS_RECORD_STILL_RUNNING), text(IDS_RECORD_CAPTION), MB_ICONINFORMATION);
    P_Hide();
}

LRESULT C_Q_DlgIhmSettings::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // Closing only hides the panel, so its pages and state survive until it is shown again.
        P_Hide();
        return 0;
    }
    if (message == WM_TIMER && wParam == wait_timer) {
        C_Q_Server* server = F_Server();
        // The timer stops once the attempt has ended or the server is gone, and in the latter case
        // the replayed click returns at once inside on_link.
        if (!server || server->F_GetCnxSystemState() != -1) {
            KillTimer(wait_timer);
            const WPARAM request = m_waitingRequest;
            m_waitingRequest = 0;
            if (request != 0)
                on_link(request);
        }
        return 0;
    }
    return C_Q_DlgPanel::WindowProc(message, wParam, lParam);
}

void C_Q_DlgIhmSettings::P_OnValidate(C_Q_DialogRubrique* page, WPARAM group)
{
    if (page == &m_linkPage)
        on_link(group);
    else if (page == &m_savePage)
        on_save();
    else if (page == &m_loadPage)
        on_load();
}

void C_Q_DlgIhmSettings::connect(unsigned kind)
{
    C_Q_Server* server = F_Server();
    // Kind 1 reads the serial selection and any other kind reads the socket one, and a port of 0
    // means nothing is selected, so no connection is tried.
    const unsigned port = kind == 1 ? m_linkPage.P_GetSerialRepSelected() : m_linkPage.P_GetSocketRepSelected();
    if (!server || port == 0)
        return;
    sCNX_PARAM param = link_parameters();
    if (kind == 2)
        m_linkPage.F_GetIPAdresse(param.IpAddress[0], param.IpAddress[1], param.IpAddress[2], param.IpAddress[3]);
    m_linkPage.P_SelectRepConnectingCnx(kind);
    server->F_ConnectToSystem(static_cast<unsigned short>(kind), static_cast<unsigned short>(port), &param);
    m_linkType = kind;
}

// Kind 1 is serial and kind 2 is Ethernet, and any other group value is ignored.
void C_Q_DlgIhmSettings::on_link(WPARAM kind)
{
    C_Q_Server* server = F_Server();
    if (!server || (kind != 1 && kind != 2))
        return;
    const int state = server->F_GetCnxSystemState();
    if (state == -1) {
        // An attempt is under way: the click is served once it has ended.
        m_waitingRequest = kind;
        SetTimer(wait_timer, wait_ms, nullptr);
        return;
    }
    // Zero or below means not connected, while a positive state is the connected port.
    if (state < 1) {
        connect(unsigned(kind));
        return;
    }
    // If the clicked type matches the current one, the click only disconnects; otherwise, for
    // example serial connected and Ethernet clicked, it disconnects and then connects over
    // Ethernet.
    server->F_DisconnectCnxSystem();
    m_linkPage.P_SelectRepCnx(m_linkType, unsigned(state), false);
    if (kind != m_linkType)
        connect(unsigned(kind));
}

void C_Q_DlgIhmSettings::on_save()
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    if (!commands)
        return;
    // The name field is refreshed with a new generated name before being read back, so every save
    // writes a new timestamped file.
    m_savePage.P_SetFileNameText(F_NewSettingsFileName().c_str());
    CString folder, name;
    if (m_savePage.F_GetFolderText(folder) != 0)
        return;
    // The folder is remembered even if reading the file name fails afterwards.
    AfxGetApp()->WriteProfileString("SettingsFile", "Directory", folder);
    if (m_savePage.F_GetFileNameText(name) != 0)
        return;
    const std::string path = helm::app::with_separator(std::string(folder)) + helm::app::clean_file_name(std::string(name));
    const int result = commands->F_SaveTvrCnfFile(CString(path.c_str()));
    ::MessageBox(m_hWnd, text(result == 0 ? IDS_SETTINGS_SAVED : IDS_FILE_CANNOT_OPEN), text(IDS_TITLE_SAVE_SETTINGS),
                 MB_ICONINFORMATION);
}

void C_Q_DlgIhmSettings::on_load()
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    if (!commands)
        return;
    CString folder, name;
    if (m_loadPage.F_GetFolderText(folder) != 0 || m_loadPage.F_GetFileNameText(name) != 0)
        return;
    const CString path = CString((helm::app::with_separator(std::string(folder)) + std::string(name)).c_str());
    // A result of 1 means loading needs a restart; if the operator declines, nothing is loaded.
    if (commands->F_ReBootLoadTvrCnfFile(path) == 1 &&
        F_Ask(IDS_RESTART_NEEDED, IDS_CAPTION_IHM, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int prepared = commands->F_PrepareLoadTvrCnfFile(path);
    if (prepared != 0) {
        // Whatever the reason, the operator hears that nothing was loaded,
        // and the edited settings go back to those read.
        ::MessageBox(m_hWnd, text(prepared == -2 ? IDS_LOAD_CORRUPTED : IDS_LOAD_FAILED), "", MB_ICONHAND);
        commands->F_UpdateTvrAllCnf(false);
        return;
    }
    // After a successful preparation, the loading dialog (when linked) gets a progress range equal
    // to the command FIFO length.
    commands->F_UpdateTvrAllCnf(true);
    if (m_links.loading) {
        m_links.loading->F_InitProgressDlg(commands->F_GetTailleFifo());
        m_links.loading->P_SetSaveToProm();
    }
}
