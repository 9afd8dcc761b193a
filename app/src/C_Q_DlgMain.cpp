/*
 * Runs the main window. It places the data viewer, compass rose, log, logo, state and status child
 * dialogs over hidden placeholder controls, opens a settings panel for each icon button, and turns
 * the server's registered messages into display updates. At init it posts the server-start message
 * to itself when a port server window already exists, or otherwise starts the server in sleep
 * mode; the start handler then reconnects with the link stored in the profile. The connection
 * state drives two timers: the queue timer, set on connect, sends frames and updates loading
 * progress, and the watchdog, rearmed by each heading, resets the displays when headings stop.
 * Closing asks first, ends any live link, and finishes once, in finish_close.
 */
#include "helm/app/C_Q_DlgMain.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "helm/app/HelmsightRes.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/dialogs/MonitorDialogsRes.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/server_interface.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"
#include "helm/toolkit/WidgetryFunctions.h"

namespace {

// Finds the module in the MFC resource chain that holds the group icon with this id, and loads the
// icon from that module.
HICON load_icon(UINT id)
{
    return ::LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON), MAKEINTRESOURCE(id));
}

// The sensor's address when the profile has none.
constexpr int default_address[4] = {192, 168, 0, 100};
// Id of the About item appended to the system menu. OnSysCommand compares it after masking off the
// low four bits, so those bits must stay zero, as they do for 16.
constexpr UINT about_command = 16;
// Command queued on the control FIFO by the save button, and again after a load whose loading
// state asks for a save.
constexpr UINT prom_save_command = 1609;

// Ties a button control to its icon and tooltip strings. The pin and minimise entries hold 0 as
// icon, and no loop loads an image for them.
struct IconButton {
    int id;
    UINT icon;
    UINT tip;
};
// The nine icon buttons, then the pin and minimise buttons, with their tips.
constexpr IconButton icon_buttons[] = {
    {IDC_BUTTON_IHM_SETTINGS, IDI_IHM_SETTINGS, IDS_CAPTION_IHM},
    {IDC_BUTTON_OFFSET_SETTINGS, IDI_OFFSET_SETTINGS, IDS_CAPTION_OFFSETS},
    {IDC_BUTTON_IO_SETTINGS, IDI_IO_SETTINGS, IDS_CAPTION_IO},
    {IDC_BUTTON_EXT_SENSOR, IDI_EXT_SENSOR, IDS_CAPTION_EXT_SENSOR},
    {IDC_BUTTON_SYS_TOOLS, IDI_SYS_TOOLS, IDS_CAPTION_SYS_TOOLS},
    {IDC_BUTTON_SAVE_PROM, IDI_SAVE_PROM, IDS_TIP_SAVE_PROM},
    {IDC_BUTTON_GRAPH, IDI_GRAPH_BUTTON, IDS_GRAPH_TITLE},
    {IDC_BUTTON_EXPERT_VIEW, IDI_EXPERT_VIEW_BUTTON, IDS_EXPERT_VIEW},
    {IDC_BUTTON_INFO, IDI_INFO, IDS_CAPTION_INFO},
};
// These two get tooltips only; DoDataExchange binds them to their own members, outside m_buttons.
constexpr IconButton pin_button{IDC_BUTTON_PIN, 0, IDS_TIP_PIN};
constexpr IconButton min_button{IDC_BUTTON_MIN, 0, IDS_TIP_MIN};

// Inclusive at both ends: in(5, 1, 5) is true and in(6, 1, 5) is false.
bool in(int id, int low, int high) { return id >= low && id <= high; }

CString load(UINT id)
{
    CStringLang text;
    text.LoadString(id);
    return text;
}

}  // namespace

// WM_CLOSE goes through ON_MESSAGE so OnCloseMessage can read wParam: 1 marks the close posted
// after a disconnection, 0 a close from the user.
BEGIN_MESSAGE_MAP(C_Q_DlgMain, CDialogTopMost)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_MESSAGE(WM_CLOSE, OnCloseMessage)
END_MESSAGE_MAP()

C_Q_DlgMain::C_Q_DlgMain(C_Q_MainApp& app, CWnd* parent)
    : CDialogTopMost(IDD_HELMSIGHT_DIALOG, parent),
      m_app(app),
      m_ihmSettings(this),
      m_info(this),
      m_offsets(this),
      m_logo(this),
      m_stateText(this),
      m_expertView(this),
      m_external(this),
      m_sysTools(this),
      m_io(this),
      m_status(this)
{
    // One byte is held back so the path stays terminated. If getcwd fails, the server, the log and
    // the settings all receive an empty folder.
    char directory[261] = {};
    if (!getcwd(directory, sizeof directory - 1))
        directory[0] = '\0';
    m_app.m_server.F_UpdateCheminSoft(directory, false, 0);
    char log_name[] = "TalvorLog";
    m_app.m_logEvent.F_UpdateCheminSoft(directory, log_name);
    // Every panel gets the same server, loading-state and log pointers. These are members of the
    // app, which owns this dialog's whole life in InitInstance.
    const C_Q_PanelLinks links{&m_app.m_server, &m_app.m_loadingState, &m_app.m_logEvent};
    m_ihmSettings.P_SetLinks(links);
    m_info.P_SetLinks(links);
    m_offsets.P_SetLinks(links);
    m_external.P_SetLinks(links);
    m_sysTools.P_SetLinks(links);
    m_io.P_SetLinks(links);
    m_ihmSettings.F_SetFolders(directory);
    m_status.P_SetLogEvent(&m_app.m_logEvent);

    // Loaded once and reused by WM_SETICON, the minimised paint and the drag cursor.
    m_hIcon = load_icon(IDI_HELMSIGHT);
    m_app.m_dataViewer.P_SetTypeViewer(0);
    m_app.m_graph.P_SetTypeRepeater(0);
}

C_Q_DlgMain::~C_Q_DlgMain() = default;

void C_Q_DlgMain::DoDataExchange(CDataExchange* dx)
{
    CDialogTopMost::DoDataExchange(dx);
    DDX_Control(dx, IDC_PLACE_DATA_VIEWER, m_placeDataViewer);
    DDX_Control(dx, IDC_PLACE_STATUS, m_placeStatus);
    DDX_Control(dx, IDC_PLACE_COMPASS_ROSE, m_placeRose);
    DDX_Control(dx, IDC_PLACE_LOG_EVENT, m_placeLog);
    DDX_Control(dx, IDC_PLACE_LOGO, m_placeLogo);
    DDX_Control(dx, IDC_PLACE_STATE, m_placeState);
    for (size_t i = 0; i < std::size(icon_buttons); ++i)
        DDX_Control(dx, icon_buttons[i].id, m_buttons[i]);
    DDX_Control(dx, IDC_BUTTON_PIN, m_buttonPin);
    DDX_Control(dx, IDC_BUTTON_MIN, m_buttonMin);
}

BOOL C_Q_DlgMain::OnInitDialog()
{
    CDialogTopMost::OnInitDialog();
    // Records the full, docked size before any child is placed; dock_rose returns to this rect or
    // shortens it.
    GetWindowRect(&m_initialRect);
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowText(load(IDS_HELMSIGHT));

    for (size_t i = 0; i < std::size(icon_buttons); ++i)
        m_buttons[i].SendMessage(BM_SETIMAGE, IMAGE_ICON,
                                 reinterpret_cast<LPARAM>(load_icon(icon_buttons[i].icon)));
    GetDlgItem(IDC_BUTTON_SAVE_PROM)->EnableWindow(FALSE);

    // Tooltips are added only if the control is created, and PreTranslateMessage relays events
    // only while it has a window.
    if (m_toolTip.Create(this, TTS_ALWAYSTIP)) {
        m_toolTip.SetDelayTime(100);
        for (const IconButton& b : icon_buttons)
            m_toolTip.AddTool(GetDlgItem(b.id), load(b.tip));
        for (const IconButton& b : {pin_button, min_button})
            m_toolTip.AddTool(GetDlgItem(b.id), load(b.tip));
        m_toolTip.Activate(TRUE);
    }

    const CString about = load(IDS_ABOUT_HELMSIGHT);
    // The About item is added only when the system menu exists and its text loaded.
    if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE); menu && !about.IsEmpty()) {
        ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenu(menu, MF_STRING, about_command, about);
    }

    // Checked before any child is placed. It decides, at the end, between posting the start
    // message and starting the server asleep.
    const bool server_up = ::FindWindow(PORTSERVER_WINDOW_CLASS, nullptr) != nullptr;

    // The children must exist before set_state and any server message reaches them. dock_rose also
    // creates the rose and the log.
    place(m_app.m_dataViewer, IDD_DATA_VIEWER, IDC_PLACE_DATA_VIEWER, this);
    dock_rose(true);
    place(m_logo, IDD_LOGO, IDC_PLACE_LOGO, this);
    place(m_stateText, IDD_STATE_REPEATER, IDC_PLACE_STATE, this);
    place(m_status, IDD_STATUS, IDC_PLACE_STATUS, this);
    set_state(IDS_DISCONNECTED);
    // The hook gets this window's handle here and nullptr in PostNcDestroy.
    if (s_onOpen)
        s_onOpen(m_hWnd);

    // Posted, not called, so on_server_start runs after initialisation ends; DefWindowProc routes
    // it with the server id as wParam.
    if (server_up)
        PostMessage(C_Q_Server::F_GetServStartMessage(), WPARAM(C_Q_Server::F_GetIdServeur()), 0);
    else
        F_RunServerInSleepMode(0);
    return TRUE;
}

// Covers a placeholder with a child dialog. It takes the placeholder's rect in client coordinates,
// hides the placeholder, creates the dialog only if it has no window yet, and moves it there. If
// creation fails, the slot stays empty and the placeholder stays hidden.
void C_Q_DlgMain::place(CDialog& dialog, UINT templateId, int placeholder, CWnd* parent)
{
    CWnd* frame = GetDlgItem(placeholder);
    CRect rect;
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
    if (!dialog.m_hWnd && !dialog.Create(templateId, parent))
        return;
    dialog.MoveWindow(&rect);
    dialog.ShowWindow(SW_SHOW);
}

// Docked: the window returns to m_initialRect and the rose and the log each cover their
// placeholder. Detached: the window keeps its place and width but loses the height between the two
// placeholders' bottoms, and the log moves up into the rose's slot while the rose stays where it
// is. Both windows are created on first use, and a failure stops the layout.
void C_Q_DlgMain::dock_rose(bool docked)
{
    C_Q_DlgCompassRose& rose = m_app.m_compassRose;
    CWnd* active = this;
    if (!rose.m_hWnd && !rose.Create(IDD_COMPASS_ROSE, active))
        return;
    // Restores this window before its size is set.
    ShowWindow(SW_SHOWNORMAL);
    C_Q_DlgLogEvent& log = m_app.m_logEvent;
    if (!log.m_hWnd && !log.Create(IDD_LOG_EVENT, active))
        return;
    auto client_rect = [this](int id) {
        CRect rect;
        GetDlgItem(id)->GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
    };
    const CRect rose_rect = client_rect(IDC_PLACE_COMPASS_ROSE);
    const CRect log_rect = client_rect(IDC_PLACE_LOG_EVENT);
    if (docked) {
        MoveWindow(&m_initialRect);
        log.MoveWindow(&log_rect);
    } else {
        CRect rect;
        GetWindowRect(&rect);
        // E.g. initial height 600, log bottom 500 and rose bottom 300 give 600 - 200 = 400.
        const int height = m_initialRect.Height() - (log_rect.bottom - rose_rect.bottom);
        MoveWindow(rect.left, rect.top, rect.Width(), height);
        log.MoveWindow(&rose_rect);
    }
    log.ShowWindow(SW_SHOW);
    GetDlgItem(IDC_PLACE_LOG_EVENT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_PLACE_COMPASS_ROSE)->ShowWindow(SW_HIDE);
    if (docked)
        rose.MoveWindow(&rose_rect);
    rose.ShowWindow(SW_SHOW);
}

// Relays each message to the tooltip so that hover tips appear. A detach or attach message is
// obeyed only when its lParam is the rose's own handle.
BOOL C_Q_DlgMain::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(msg);
    const HWND rose = m_app.m_compassRose.m_hWnd;
    if (rose && msg->lParam == reinterpret_cast<LPARAM>(rose)) {
        if (msg->message == C_Q_DlgCompassRose::F_GetDetachWndMessage())
            dock_rose(false);
        else if (msg->message == C_Q_DlgCompassRose::F_GetAttachWndMessage())
            dock_rose(true);
    }
    return CDialogTopMost::PreTranslateMessage(msg);
}

BOOL C_Q_DlgMain::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only clicks from a control, whose lParam holds its window, are handled here; menu and
    // accelerator commands have lParam 0 and go to the base.
    if (HIWORD(wParam) == BN_CLICKED && lParam) {
        switch (LOWORD(wParam)) {
        case IDC_BUTTON_IHM_SETTINGS: show_panel(m_ihmSettings, IDD_IHM_SETTINGS); return TRUE;
        case IDC_BUTTON_OFFSET_SETTINGS: show_panel(m_offsets, IDD_OFFSET_SETTINGS); return TRUE;
        case IDC_BUTTON_IO_SETTINGS: show_panel(m_io, IDD_IO_SETTINGS); return TRUE;
        case IDC_BUTTON_EXT_SENSOR: show_panel(m_external, IDD_EXT_CAPTEUR_SETTINGS); return TRUE;
        case IDC_BUTTON_SYS_TOOLS: show_panel(m_sysTools, IDD_SYS_TOOLS_SETTINGS); return TRUE;
        case IDC_BUTTON_GRAPH: show_panel(m_app.m_graph, IDD_GRAPH); return TRUE;
        case IDC_BUTTON_EXPERT_VIEW: show_panel(m_expertView, IDD_EXPERT_VIEW); return TRUE;
        case IDC_BUTTON_INFO: show_panel(m_info, IDD_INFO_SYS_AND_IHM); return TRUE;
        case IDC_BUTTON_SAVE_PROM:
            // Queued on the control FIFO, not sent at once.
            m_app.m_server.F_GetTvrCtrlCmd()->F_AddNewMsgFifo(prom_save_command, 0, false, 0);
            return TRUE;
        default: break;
        }
    }
    return CDialogTopMost::OnCommand(wParam, lParam);
}

// Creates the panel on first use, shows it if hidden and focuses it. A failed create shows nothing
// and is tried again on the next click.
void C_Q_DlgMain::show_panel(CDialog& panel, UINT templateId)
{
    if (!panel.m_hWnd && !panel.Create(templateId, this))
        return;
    if (!panel.IsWindowVisible())
        panel.ShowWindow(SW_SHOW);
    panel.SetFocus();
}

void C_Q_DlgMain::show_link_panel()
{
    // During DoModal, m_pMainWnd is this dialog, set in InitInstance; the fallback covers the time
    // when it is unset.
    CWnd* main = AfxGetApp()->m_pMainWnd ? AfxGetApp()->m_pMainWnd : this;
    if (!m_ihmSettings.m_hWnd && !m_ihmSettings.Create(IDD_IHM_SETTINGS, main))
        return;
    m_ihmSettings.ShowWindow(SW_SHOW);
}

void C_Q_DlgMain::OnPaint()
{
    // A visible window paints itself normally; only the minimised window draws the icon.
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rect;
    GetClientRect(&rect);
    // Centres a 32-pixel icon: a width of 36 gives (36 - 32 + 1) / 2 = 2.
    constexpr int icon_size = 32;
    ::DrawIcon(dc.GetSafeHdc(), (rect.Width() - icon_size + 1) / 2, (rect.Height() - icon_size + 1) / 2, m_hIcon);
}

HCURSOR C_Q_DlgMain::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(m_hIcon); }

void C_Q_DlgMain::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of the id, so they are masked before the compare.
    if ((id & 0xFFF0) == about_command)
        LoadAboutBox(this);
    CDialogTopMost::DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

// Registered message ids are known only at run time, so they cannot sit in the static map and are
// compared here. Handlers with a result return it directly; the rest also reach the base.
LRESULT C_Q_DlgMain::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == C_Q_Server::F_GetServStartMessage()) {
        on_server_start(wParam);
    } else if (message == C_Q_Server::F_GetServerConnectionStateMessage()) {
        on_connection_state(wParam);
    } else if (message == C_Q_DlgLogEvent::F_GetEventMsg()) {
        on_event(wParam, lParam);
    } else if (message == C_Q_TvrCtrlCmd::F_GetTvrStartLoadMsg()) {
        on_load_start();
    } else if (message == C_Q_DlgLoadingState::F_GetFinChargementMsg()) {
        on_load_end();
    } else if (message == C_Q_TvrData::F_GetTvrDataMsg()) {
        return on_data(lParam);
    } else if (message == C_Q_TvrCtrlCmd::F_GetTvrTextMsg()) {
        return on_text_answer(int(lParam));
    } else if (message == C_Q_TvrCtrlCmd::F_GetTvrCnfMsg()) {
        return on_cnf_answer(int(lParam));
    } else if (message == C_Q_DlgRemoteSupport::F_GetRemoteSupportMsg()) {
        m_app.m_server.F_DisconnectCnxPcDistant();
    } else if (message == end_request_message) {
        if (m_closePending != 1 && !m_closed)
            close_confirmed();
        return 0;
    }
    return CDialogTopMost::DefWindowProc(message, wParam, lParam);
}

LRESULT C_Q_DlgMain::on_server_start(WPARAM id)
{
    // A start message for another server id is ignored.
    if (id != WPARAM(C_Q_Server::F_GetIdServeur()))
        return 0;
    CWinApp* app = AfxGetApp();
    // Reads profile key CnxIpAddrField0 to CnxIpAddrField3, with i from 0 to 3 written as the
    // key's digit, and falls back to default_address[i]. The result is cut to a byte, so a stored
    // 300 gives 44.
    auto address_field = [app](int i) {
        char key[] = "CnxIpAddrField0";
        key[sizeof key - 2] = char('0' + i);
        return BYTE(app->GetProfileInt("Parameters", key, default_address[i]));
    };
    C_Q_Server& server = m_app.m_server;
    server.F_CheckAndListValidSerialPort();
    server.F_CheckAndListValidSocketPort();
    // With no serial and no socket port, the user is told and no link or loading dialog is made.
    if (server.F_GetTailleListSerialPort() == 0 && server.F_GetTailleListSocketPort() == 0) {
        ::MessageBox(m_hWnd, load(IDS_NO_PORT), load(IDS_HELMSIGHT), MB_ICONHAND);
        return 0;
    }
    if (!m_app.m_loadingState.m_hWnd)
        m_app.m_loadingState.Create(IDD_LOADING_STATE, this);

    // Type 0 means no stored link. Serial handles are taken in 1..32 and socket handles in 33..37;
    // a handle outside its range, or a connect returning -1, opens the link panel instead.
    const int type = int(app->GetProfileInt("Parameters", "CnxType", 0));
    if (type == 0) {
        show_link_panel();
        // No link stored yet: the page offers the stored address, else the
        // default one, as it does after a socket link.
        m_ihmSettings.F_GetLinkPage().F_SetIPAdresse(address_field(0), address_field(1), address_field(2),
                                                     address_field(3));
    } else if (type == CNX_TYPE_SERIAL) {
        const int port = int(app->GetProfileInt("Parameters", "CnxHandle", 0));
        sCNX_PARAM param{19200, 1, 2, 0, 1, {0, 0, 0, 0}, 8110};
        if (!in(port, 1, 32) || server.F_ConnectToSystem(CNX_TYPE_SERIAL, (unsigned short)port, &param) == -1)
            show_link_panel();
    } else if (type == CNX_TYPE_SOCKET) {
        const int port = int(app->GetProfileInt("Parameters", "CnxHandle", 33));
        sCNX_PARAM param{19200, 1, 2, 0, 1, {address_field(0), address_field(1), address_field(2), address_field(3)},
                         8110};
        if (!in(port, 33, 37) || server.F_ConnectToSystem(CNX_TYPE_SOCKET, (unsigned short)port, &param) == -1)
            show_link_panel();
        // The page shows the address even after a failed connect, so the user can correct it.
        m_ihmSettings.F_GetLinkPage().F_SetIPAdresse(param.IpAddress[0], param.IpAddress[1], param.IpAddress[2],
                                                     param.IpAddress[3]);
    }
    return 0;
}

void C_Q_DlgMain::on_connection_state(WPARAM state)
{
    C_Q_Server& server = m_app.m_server;
    C_Q_RubSerialEthernetRepSettings& page = m_ihmSettings.F_GetLinkPage();
    const unsigned type = unsigned(server.F_GetCnxSystemType());
    // State CONNECTING only marks the attempt; the watchdog reads m_connecting to show the right
    // text.
    switch (state) {
    case SERVER_STATE_CONNECTING:
        m_connecting = true;
        set_state(IDS_CONNECTING);
        page.P_SelectRepConnectingCnx(type);
        break;
    case SERVER_STATE_CONNECTED:
        set_state(IDS_CONNECTED);
        m_connecting = false;
        // Frames are sent only while a link is up.
        SetTimer(queue_timer, queue_ms, nullptr);
        // A negative system state is clamped to 0 before it reaches the page.
        page.P_SelectRepCnx(type, unsigned(std::max(0, server.F_GetCnxSystemState())), true);
        // Written on each connect, so the next start reconnects to the same link.
        write_link_to_profile();
        break;
    case SERVER_STATE_DISCONNECTED:
        // Timer 2 stops with the link, so that it cannot fire into the next one.
        KillTimer(watchdog_timer);
        if (m_closePending == 1) {
            // A worker still alive (slow to end, or an attempt still under
            // way) is asked again; the link is never destroyed under it.
            if (server.F_GetCnxSystemState() != 0 && server.F_DisconnectCnxSystem() != 0)
                return;
            // wParam 1 takes OnCloseMessage straight to finish_close, without asking again.
            PostMessage(WM_CLOSE, 1, 0);
            return;
        }
        set_state(IDS_DISCONNECTED);
        m_connecting = false;
        // Clears every display so no value from the lost link stays shown.
        reset_displays();
        KillTimer(queue_timer);
        page.P_SelectRepCnx(type, unsigned(std::max(0, server.F_GetCnxSystemState())), false);
        break;
    default: break;
    }
}

// Stores the type and handle that on_server_start reads back. For a socket link it also stores the
// four address bytes, taken from the link page, or from the server's connect parameters when the
// page's read returns nonzero.
void C_Q_DlgMain::write_link_to_profile()
{
    C_Q_Server& server = m_app.m_server;
    CWinApp* app = AfxGetApp();
    const int type = server.F_GetCnxSystemType();
    app->WriteProfileInt("Parameters", "CnxType", type);
    app->WriteProfileInt("Parameters", "CnxHandle", std::max(0, server.F_GetCnxSystemState()));
    if (type != CNX_TYPE_SOCKET)
        return;
    BYTE a[4];
    if (m_ihmSettings.F_GetLinkPage().F_GetIPAdresse(a[0], a[1], a[2], a[3]) != 0)
        for (int i = 0; i < 4; ++i)
            a[i] = server.F_GetCnxParam()->IpAddress[i];
    for (int i = 0; i < 4; ++i) {
        char key[] = "CnxIpAddrField0";
        key[sizeof key - 2] = char('0' + i);
        app->WriteProfileInt("Parameters", key, a[i]);
    }
}

// Category 1, 2 or 5 colours the main viewer and expert viewer 1; category 9 colours the main
// viewer's heave part and expert viewers 3 and 4. Any other category changes nothing, and state
// nonzero turns the colour on.
void C_Q_DlgMain::on_event(WPARAM state, LPARAM category)
{
    const bool on = state != 0;
    if (category == 1 || category == 2 || category == 5) {
        m_app.m_dataViewer.P_SetColorViewer(on);
        m_expertView.F_GetViewer(1)->P_SetColorViewer(on);
    } else if (category == 9) {
        m_app.m_dataViewer.P_SetColorHeaveViewer(on);
        m_expertView.F_GetViewer(3)->P_SetColorViewer(on);
        m_expertView.F_GetViewer(4)->P_SetColorViewer(on);
    }
}

void C_Q_DlgMain::relayout_panels()
{
    m_ihmSettings.P_Relayout();
    m_io.P_Relayout();
    m_offsets.P_Relayout();
    m_external.P_Relayout();
    m_sysTools.P_Relayout();
}

void C_Q_DlgMain::on_load_start()
{
    set_state(IDS_LOADING);
    // The progress dialog is sized to the FIFO length at the start of the load, and the queue
    // timer updates it with the current length.
    m_app.m_loadingState.F_InitProgressDlg(m_app.m_server.F_GetTvrCtrlCmd()->F_GetTailleFifo());
    relayout_panels();
}

void C_Q_DlgMain::on_load_end()
{
    set_state(IDS_CONNECTED);
    m_connecting = false;
    relayout_panels();
    // A load can end with a save, queued the same way as the save button's.
    if (m_app.m_loadingState.F_GetSaveToProm())
        m_app.m_server.F_GetTvrCtrlCmd()->F_AddNewMsgFifo(prom_save_command, 0, false, 0);
}

CString C_Q_DlgMain::format(UINT formatId, double value) const
{
    // An absurd value from the sensor gives a bounded text, never an overflow.
    char text[64];
    const CString pattern = load(formatId);
    // The resource pattern is the format string and must take exactly one double.
    std::snprintf(text, sizeof text, pattern, value);
    return CString(text);
}

// Reads the latest decoded record and spreads one kind's fields to viewer slots, expert view
// pages, the rose and the graph. Returns 1 for a known kind and 0 otherwise, and DefWindowProc
// gives that back as the message result. A slot number is the same in the main viewer and the
// expert view, e.g. heading is 11 in both.
LRESULT C_Q_DlgMain::on_data(LPARAM kind)
{
    C_Q_Server& server = m_app.m_server;
    const sTVRDATA& data = *server.F_GetTvrDataDecoder()->F_GetTvrData();
    C_Q_DlgDataViewer& viewer = m_app.m_dataViewer;
    const int ms = int(data.TimeStamp);
    switch (kind) {
    case TVR_DATA_HEADING: {
        C_Q_RubDataRecord& recorder = m_ihmSettings.F_GetDataRecord();
        recorder.F_RowStep();
        CString heading = format(IDS_FORMAT_DEGREES, data.Heading);
        viewer.P_SetValue(11, &heading);
        m_expertView.P_SetValue(1, 11, &heading);
        m_app.m_compassRose.P_SetHeading(data.Heading);
        m_app.m_graph.P_UpdateFtView(4, data.Heading, ms);
        recorder.F_RowStep();
        // Each heading restarts the watchdog, since SetTimer with the same id replaces it; after
        // watchdog_ms without a heading, OnTimer resets the displays.
        SetTimer(watchdog_timer, watchdog_ms, nullptr);
        if (s_onHeading)
            s_onHeading(heading);
        return 1;
    }
    case TVR_DATA_ATTITUDE: {
        CString roll = format(IDS_FORMAT_DEGREES, data.Roll), pitch = format(IDS_FORMAT_DEGREES, data.Pitch);
        viewer.P_SetValue(12, &roll);
        viewer.P_SetValue(13, &pitch);
        m_expertView.P_SetValue(1, 12, &roll);
        m_expertView.P_SetValue(1, 13, &pitch);
        m_app.m_compassRose.P_SetPitch(data.Pitch);
        m_app.m_compassRose.P_SetRoll(data.Roll);
        m_app.m_graph.P_UpdateFtView(2, data.Pitch, ms);
        m_app.m_graph.P_UpdateFtView(1, data.Roll, ms);
        return 1;
    }
    case TVR_DATA_HEAVE: {
        CString heave = format(IDS_FORMAT_METERS, data.Heave), surge = format(IDS_FORMAT_METERS, data.Surge),
                sway = format(IDS_FORMAT_METERS, data.Sway);
        viewer.P_SetValue(17, &heave);
        m_expertView.P_SetValue(3, 17, &heave);
        m_expertView.P_SetValue(3, 18, &surge);
        m_expertView.P_SetValue(3, 19, &sway);
        m_app.m_graph.P_UpdateFtView(3, data.Heave, ms);
        return 1;
    }
    case TVR_DATA_SPEEDS: {
        CString heave = format(IDS_FORMAT_METERS_PER_S, data.SpeedHeave),
                surge = format(IDS_FORMAT_METERS_PER_S, data.SpeedSurge),
                sway = format(IDS_FORMAT_METERS_PER_S, data.SpeedSway);
        m_expertView.P_SetValue(4, 20, &heave);
        m_expertView.P_SetValue(4, 21, &surge);
        m_expertView.P_SetValue(4, 22, &sway);
        return 1;
    }
    case TVR_DATA_LAT_SPEED: {
        CString latitude = format(IDS_FORMAT_DEGREES, data.Latitude), speed = format(IDS_FORMAT_KNOTS, data.SpeedKnots);
        viewer.P_SetValue(0, &latitude);
        viewer.P_SetValue(48, &speed);
        m_expertView.P_SetValue(2, 0, &latitude);
        m_expertView.P_SetValue(2, 48, &speed);
        return 1;
    }
    case TVR_DATA_STATUS_SYS:
    case TVR_DATA_STATUS_ALG:
    case TVR_DATA_STATUS_SOR:
    case TVR_DATA_STATUS_HL:
        m_status.P_UpdateStatus(int(kind), data, server.F_GetTvrCtrlCmd()->F_GetAllTvrText());
        return 1;
    case TVR_DATA_UTC_TIME: {
        char text[64];
        // A non-finite seconds value prints as 0.
        const double seconds = std::isfinite(data.UtcSeconds) ? data.UtcSeconds : 0.0;
        std::snprintf(text, sizeof text, load(IDS_UTC_TIME_FORMAT), int(data.UtcHours), int(data.UtcMinutes), seconds);
        CString utc(text);
        m_expertView.P_SetValue(5, 28, &utc);
        m_external.F_GetPage().F_GetDataViewer()->P_SetValue(28, &utc);
        return 1;
    }
    default: return 0;
    }
}

LRESULT C_Q_DlgMain::on_text_answer(int id)
{
    // Routes answers by id range. An id in no range, e.g. 1547, returns 0.
    if (in(id, 1525, 1528))
        m_status.P_BuildTree(m_app.m_server.F_GetTvrCtrlCmd()->F_GetAllTvrText());
    else if (in(id, 1529, 1533))
        m_info.F_UpdateTexts();
    else if (in(id, 1534, 1546) || in(id, 1548, 1550))
        m_io.P_OnTextAnswer(id);
    else
        return 0;
    return 1;
}

LRESULT C_Q_DlgMain::on_cnf_answer(int id)
{
    // Ids 1572 and 1573 fall in no range and return 0.
    if (in(id, 1551, 1565) || in(id, 1574, 1593) || in(id, 1595, 1600))
        m_io.P_OnCnfAnswer(id);
    else if (in(id, 1566, 1571))
        m_offsets.P_OnCnfAnswer(id);
    else if (id == 1594)
        m_external.P_OnCnfAnswer(id);
    else if (id == 1601 || id == 1602)
        m_sysTools.P_OnCnfAnswer(id);
    else
        return 0;
    return 1;
}

void C_Q_DlgMain::reset_displays()
{
    m_app.m_compassRose.P_Init();
    m_app.m_dataViewer.P_InitDataViewer(true);
    m_app.m_loadingState.F_InitDialog();
    m_status.P_Reset();
    m_expertView.P_Reset();
    m_info.F_Reset();
    m_ihmSettings.P_Reset();
    m_io.P_Reset();
    m_offsets.P_Reset();
    m_external.P_Reset();
    m_sysTools.P_Reset();
    // The external sensor button is enabled again after the reset.
    if (CWnd* button = GetDlgItem(IDC_BUTTON_EXT_SENSOR))
        button->EnableWindow(TRUE);
}

void C_Q_DlgMain::on_watchdog()
{
    // Killed first, so a silence resets the displays once, until the next heading rearms the
    // timer.
    KillTimer(watchdog_timer);
    if (m_connecting)
        set_state(IDS_CONNECTING);
    else
        set_state(m_app.m_server.F_GetCnxSystemState() != 0 ? IDS_CONNECTED : IDS_DISCONNECTED);
    m_app.m_server.F_InitData();
    reset_displays();
}

void C_Q_DlgMain::OnTimer(UINT_PTR id)
{
    if (id == queue_timer) {
        m_app.m_loadingState.F_UpdateDialog(m_app.m_server.F_GetTvrCtrlCmd()->F_GetTailleFifo());
        m_app.m_server.F_AskSendFrameToSystem();
    } else if (id == watchdog_timer) {
        on_watchdog();
    }
}

void C_Q_DlgMain::set_state(UINT textId)
{
    CString text = load(textId);
    // The same text is not pushed twice once the state window exists, so s_onState hears only
    // changes.
    if (text == m_stateString && m_stateText.m_hWnd)
        return;
    m_stateString = text;
    m_stateText.F_SetTexteViewer(&text);
    if (s_onState)
        s_onState(text);
}

LRESULT C_Q_DlgMain::OnCloseMessage(WPARAM wParam, LPARAM)
{
    // Nonzero wParam is the close posted once a link is gone; 0 is the user's close, which is
    // confirmed first.
    if (wParam != 0) {
        finish_close();
        return 0;
    }
    if (m_closePending == 1)
        return 0;  // already waiting for the disconnection
    CStringLang question;
    question.LoadString(IDS_EXIT_ASK);
    // An end request may have come while the question was open.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONHAND) != IDYES || m_closePending == 1 || m_closed)
        return 0;
    close_confirmed();
    return 0;
}

void C_Q_DlgMain::close_confirmed()
{
    // Both timers stop first, so no frame is sent and no watchdog reset runs during the close.
    KillTimer(queue_timer);
    KillTimer(watchdog_timer);
    // A link connected, or a connection still being made (its worker
    // alive), is ended first; the close finishes on the disconnected state.
    if (m_app.m_server.F_GetCnxSystemState() != 0) {
        // From here on, further close and end requests wait for the disconnection.
        m_closePending = 1;
        // Finishes at once only when the disconnect returns 0 while the state is still nonzero.
        // Otherwise the DISCONNECTED case in on_connection_state finishes the close.
        if (m_app.m_server.F_DisconnectCnxSystem() == 0 && m_app.m_server.F_GetCnxSystemState() != 0)
            finish_close();
        return;
    }
    finish_close();
}

void C_Q_DlgMain::PostNcDestroy()
{
    // Tells the hook that the window is gone.
    if (s_onOpen)
        s_onOpen(nullptr);
    CDialogTopMost::PostNcDestroy();
}

void C_Q_DlgMain::finish_close()
{
    // Runs once, whichever path, the posted close, an end request or the question, gets here
    // first.
    if (m_closed)
        return;
    m_closed = true;
    F_StopServer();
    // Saved before EndDialog ends DoModal and the window is destroyed.
    CWindowTools::F_WindowStateSave(*AfxGetApp(), *this, "Window State", "MainWnd");
    m_closePending = 0;
    EndDialog(IDCANCEL);
}
