/*
 * Runs the link to one sensor system and an optional remote-support relay, each on its own MFC
 * worker thread. It owns the decoded data and command records for the two sensor families, plus an
 * optional factory set. Connection requests check ports against the free-port rules and post state
 * changes to the main window. Frame building and decoding go through the records under
 * m_recordsLock, using the factory set when one is attached and otherwise the family chosen by
 * is_talvor. Threads are started suspended and kept after they end, so they can be reaped or
 * joined through their handles.
 */
#include "helm/sensorlink/C_Q_Server.h"

#include <afxwin.h>

#include <cstring>

#include "helm/kernel/clock.h"
#include "helm/kernel/files.h"
#include "helm/kernel/trace.h"
#include "helm/portlink/server_client.h"
#include "helm/sensorlink/C_Q_Tools.h"
#include "helm/sensorlink/window_post.h"
#include "helm/station/atoms.h"
#include "section_lock.h"
#include "server_link.h"

using namespace helm::sensorlink;

namespace {

// Port numbers 1 to 32 are serial lines and 33 to 37 sockets; a socket port is its socket index
// plus 32.
bool is_serial_port(unsigned short port) { return port >= 1 && port <= 32; }
bool is_socket_port(unsigned short port) { return port >= 33 && port <= 37; }

// A port the server owns and that nobody has switched on.
bool is_free_port(int port) { return F_IsPortDispo(port) >= 1 && F_GetPortOnOff(port) == 0; }

// "<folder>\<sub>\" made, and "<folder>\<sub>\<file>" into `path`; an
// empty path when it does not fit.
void make_folder_path(const char* folder, const char* sub, const char* file, char* path, std::size_t size)
{
    char directory[1024];
    const int n = std::snprintf(directory, sizeof directory, "%s\\%s\\", folder, sub);
    path[0] = '\0';
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof directory)
        return;
    CreateDirectory(directory, nullptr);  // an existing folder is no error
    const int m = std::snprintf(path, size, "%s%s", directory, file);
    if (m < 0 || static_cast<std::size_t>(m) >= size)
        path[0] = '\0';
}

}  // namespace

C_Q_Server::C_Q_Server()
{
    InitializeCriticalSection(&m_recordsLock);
    InitializeCriticalSection(&m_relayLock);
    init_records();
}

C_Q_Server::~C_Q_Server()
{
    // Both threads are joined without a time limit before the file and the locks go away, so no
    // thread is left running when the locks are deleted.
    stop_link_threads();
    if (m_replayFile != nullptr)
        std::fclose(m_replayFile);
    DeleteCriticalSection(&m_relayLock);
    DeleteCriticalSection(&m_recordsLock);
}

void C_Q_Server::stop_link_threads()
{
    if (m_relay != nullptr)
        stop_thread(&m_relay, &m_stopRelay, INFINITE);
    if (m_worker != nullptr)
        stop_thread(&m_worker, &m_stopWorker, INFINITE);
}

void C_Q_Server::attach_factory_set(C_Q_CnfUsineCtrlCmd* factory)
{
    SectionLock lock(&m_recordsLock);
    m_factory = factory;
}

void C_Q_Server::init_records()
{
    SectionLock lock(&m_recordsLock);
    m_tvrData.P_InitAllTvrData();
    m_insData.P_InitAllInsData();
    m_tvrCtrlCmd.P_InitAllTvrTextAndCnf();
    m_insCtrlCmd.P_InitAllInsTextAndCnf();
    // The factory set is reset only when one is attached.
    if (m_factory != nullptr)
        m_factory->P_InitAllUsineCnf();
}

int C_Q_Server::F_InitData()
{
    init_records();
    return 0;
}

void C_Q_Server::F_UpdateCheminSoft(const char* folder, bool debug, unsigned short repeaterType)
{
    // The flags are set even when no folder is given; the paths are then left unchanged.
    m_debug = debug ? 1 : 0;
    m_repeaterType = repeaterType;
    if (folder == nullptr)
        return;
    make_folder_path(folder, "ReplayFile", "TmpReplay.txt", m_replayPath, sizeof m_replayPath);
    make_folder_path(folder, "DebugFile", "Recept_Send_Debug.txt", m_debugPath, sizeof m_debugPath);
}

UINT C_Q_Server::F_GetServerConnectionStateMessage()
{
    return RegisterWindowMessage("VARNEK_SERVER_CONNECTION_STATE");
}

UINT C_Q_Server::F_GetReplayMessage()
{
    return RegisterWindowMessage("ZQO_REPLAY_FILE");
}

UINT C_Q_Server::F_GetDistStartMessage()
{
    return RegisterWindowMessage("ZQO_MSG_NOTIFY_SSLSTART_5EBC700F-C530-480a-8BB4-2820A71EA2A2");
}

UINT C_Q_Server::F_GetDistStopMessage()
{
    return RegisterWindowMessage("ZQO_MSG_NOTIFY_SSLCLOSE_5EBC700F-C530-480a-8BB4-2820A71EA2A2");
}

UINT C_Q_Server::F_GetServStartMessage()
{
    return RegisterWindowMessage(MSG_NAME_NOTIFY_APPSTART);
}

unsigned int C_Q_Server::F_GetSystemTimeInMS()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Milliseconds since local midnight: 01:02:03.004 gives 3723 * 1000 + 4 = 3723004; the value
    // falls back to 0 each midnight.
    return ((now.wHour * 3600u + now.wMinute * 60u + now.wSecond) * 1000u) + now.wMilliseconds;
}

int C_Q_Server::F_CheckAndListValidSerialPort()
{
    m_nbValidSerial = 0;
    // Serial ports 1 to 31 are scanned and stored by port number.
    for (int port = 1; port <= 31; ++port) {
        if (is_free_port(port))
            m_validSerial[m_nbValidSerial++] = static_cast<unsigned int>(port);
    }
    return m_nbValidSerial > 0 ? 0 : -1;
}

int C_Q_Server::F_CheckAndListValidSocketPort()
{
    m_nbValidSocket = 0;
    for (int socket = 1; socket <= 5; ++socket) {
        // Sockets are stored by index 1 to 5, not by port: a free port 34 is listed as 2.
        if (is_free_port(socket + 32))
            m_validSocket[m_nbValidSocket++] = static_cast<unsigned int>(socket);
    }
    return m_nbValidSocket > 0 ? 0 : -1;
}

// ---- The link ------------------------------------------------------------

void C_Q_Server::reap_if_ended(CWinThread** thread)
{
    // A zero wait only polls, so a thread still running is left alone.
    if (*thread != nullptr && WaitForSingleObject((*thread)->m_hThread, 0) == WAIT_OBJECT_0) {
        delete *thread;
        *thread = nullptr;
    }
}

CWinThread* C_Q_Server::start_thread(UINT (*entry)(LPVOID), DWORD* thread_id)
{
    // Kept after its end, so that its handle can be waited for and reaped.
    CWinThread* thread = AfxBeginThread(entry, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (thread == nullptr)
        return nullptr;
    // The thread runs only after auto-delete is off and its id is stored, so it can end at once
    // without the object read here being deleted.
    thread->m_bAutoDelete = FALSE;
    {
        SectionLock lock(&m_relayLock);
        *thread_id = thread->m_nThreadID;
    }
    thread->ResumeThread();
    return thread;
}

int C_Q_Server::stop_thread(CWinThread** thread, std::atomic<bool>* stop, DWORD wait_ms)
{
    *stop = true;
    (*thread)->PostThreadMessage(kStopThreadMessage, 0, 0);
    // *thread must not be null; on any result other than WAIT_OBJECT_0 the object stays in
    // *thread, so later calls still see the thread.
    const DWORD result = WaitForSingleObject((*thread)->m_hThread, wait_ms);
    if (result != WAIT_OBJECT_0)
        return result == WAIT_ABANDONED ? -2 : -1;  // kept: reaped or joined later
    delete *thread;
    *thread = nullptr;
    return 0;
}

int C_Q_Server::F_ConnectToSystem(unsigned short type, unsigned short port, sCNX_PARAM* param)
{
    const UINT state = F_GetServerConnectionStateMessage();
    // The main window first hears connecting and, on any refusal below, disconnected, so each
    // attempt ends in a state it sees.
    post_to_main_window(state, SERVER_STATE_CONNECTING, 0);
    // A worker whose link failed or was lost ended on its own; a worker
    // still running keeps the port, so no second one starts beside it.
    reap_if_ended(&m_worker);
    // A replay in progress or a link already up also blocks a new one.
    const bool busy = m_worker != nullptr || m_replaying || (m_connected && m_systemPort != 0);
    const bool port_fits = (type == CNX_TYPE_SERIAL && is_serial_port(port)) ||
                           (type == CNX_TYPE_SOCKET && is_socket_port(port));
    if (busy || param == nullptr || !port_fits || !is_free_port(port)) {
        post_to_main_window(state, SERVER_STATE_DISCONNECTED, 0);
        return -1;
    }
    m_systemPort = port;
    m_cnxType = type;
    // The parameters are copied, so the caller's block need not outlive the call.
    std::memcpy(&m_cnxParam, param, sizeof m_cnxParam);
    m_connected = 0;
    m_workerStarted = 0;
    m_stopWorker = false;
    // 0 means only that the worker started; whether the link came up is read later through
    // F_GetCnxSystemState.
    m_worker = start_thread(&C_Q_Server::worker_entry, &m_workerThreadId);
    if (m_worker == nullptr) {
        post_to_main_window(state, SERVER_STATE_DISCONNECTED, 0);
        return -1;
    }
    return 0;
}

int C_Q_Server::F_DisconnectCnxSystem()
{
    // The relay lives on the sensor link: it ends first.
    if (m_relay != nullptr)
        F_DisconnectCnxPcDistant();
    // The port is switched off before the worker is stopped; records are reset even when the
    // worker does not end within a second, and then its result is returned and m_worker stays set.
    if (m_connected && m_systemPort >= 1)
        F_SetPortOFF(m_systemPort);
    int result = 0;
    if (m_worker != nullptr)
        result = stop_thread(&m_worker, &m_stopWorker, 1000);
    init_records();
    post_to_main_window(F_GetServerConnectionStateMessage(), SERVER_STATE_DISCONNECTED, 0);
    m_connected = 0;
    m_workerStarted = 0;
    m_systemPort = 0;
    return result;
}

int C_Q_Server::F_GetCnxSystemState()
{
    // Results: the port number once linked, -2 when the worker has started but is not linked, -1
    // when it exists but has not started, and 0 with no worker.
    if (m_connected)
        return m_systemPort;
    if (m_worker != nullptr)
        return m_workerStarted ? -2 : -1;
    return 0;
}

int C_Q_Server::F_AskSendFrameToSystem()
{
    if (!m_connected || m_worker == nullptr)
        return -1;
    // The wake-up goes out whatever the queue holds: a sensor asleep sends
    // no data until it is woken.
    const bool talvor = is_talvor();
    bool pending = talvor ? m_tvrCtrlCmd.F_GetTailleFifo() > 0 || m_tvrData.F_GetTvrWakeUpState() == 1
                          : m_insCtrlCmd.F_GetTailleFifo() > 0 || m_insData.F_GetInsWakeUpState() == 1;
    // With a factory set attached only its queue counts, overriding the family check above.
    if (m_factory != nullptr)
        pending = m_factory->F_GetTailleFifo() > 0;
    if (!pending)
        return -1;
    const UINT write = RegisterWindowMessage(MSG_NAME_WRITE_SERIAL_DATA);
    // Factory frames use the same write kind as the talvor family; a failed post returns -1.
    return m_worker->PostThreadMessage(write, 0, talvor || m_factory != nullptr ? kWriteTalvor : kWriteInertial) ? 0 : -1;
}

int C_Q_Server::F_MakeSendFrameToSystem(CString* frame)
{
    if (frame == nullptr)
        return -1;
    CString built;
    SectionLock lock(&m_recordsLock);
    sMSG msg{};
    // One frame is built per call and appended to *frame, which keeps its earlier text; a pending
    // wake-up goes before any queued message.
    if (m_factory != nullptr) {
        if (m_factory->F_GetFirstMsgFifo(&msg) == 0)
            m_factory->P_MakeUsineFrame(static_cast<uint16_t>(msg.id), msg.type, &built);
    } else if (is_talvor()) {
        if (m_tvrData.F_GetTvrWakeUpState() == 1)
            m_tvrCtrlCmd.F_TvrWakeUp(&built);
        else if (m_tvrCtrlCmd.F_GetFirstMsgFifo(&msg) == 0)
            m_tvrCtrlCmd.P_MakeTvrFrame(static_cast<uint16_t>(msg.id), msg.type, &built);
    } else {
        if (m_insData.F_GetInsWakeUpState() == 1)
            m_insCtrlCmd.F_InsWakeUp(&built);
        else if (m_insCtrlCmd.F_GetFirstMsgFifo(&msg) == 0)
            m_insCtrlCmd.P_MakeInsFrame(static_cast<uint16_t>(msg.id), msg.type, &built);
    }
    // Nothing built, as with an empty queue or a head not yet due, gives -1 and leaves *frame
    // unchanged.
    if (built.IsEmpty())
        return -1;
    *frame += built;
    return 0;
}

int C_Q_Server::F_DecodeFrameFromSystem(std::string_view text, DWORD timeStamp)
{
    // Every text is traced before its checksum is tested, so rejected sentences appear in the
    // trace too.
    trace(text);
    if (!C_Q_Tools::F_TestNMEAChecksum(text))
        return -1;
    SectionLock lock(&m_recordsLock);
    if (m_factory != nullptr) {
        // The factory set decodes what it knows and never says it was an
        // answer: every sentence is traced.
        m_factory->F_DecodeUsineCnf(text);
        OutputDebugString(("\nRecept : " + std::string(text) + "\n").c_str());
        record(text, timeStamp);
        return 0;
    }
    const bool talvor = is_talvor();
    // A configuration answer is tried first; only text it refuses is tried as data.
    if ((talvor ? m_tvrCtrlCmd.F_DecodeTvrCnf(text) : m_insCtrlCmd.F_DecodeInsCnf(text)) == 0) {
        OutputDebugString(("\nRecept : " + std::string(text) + "\n").c_str());
        record(text, timeStamp);
        return 0;
    }
    const int data = talvor ? m_tvrData.F_DecodeTvrData(text, timeStamp) : m_insData.F_DecodeInsData(text, timeStamp);
    // Any nonzero data result, such as 1 for an inertial sleep sentence, is returned as it is, and
    // the text is not recorded.
    if (data != 0)
        return data;
    record(text, timeStamp);
    // Data from a sensor whose model is not known yet: ask for it. A replay
    // sends nothing.
    if (!m_replaying) {
        if (talvor && m_tvrCtrlCmd.F_GetTvrSystemType() == 0)
            m_tvrCtrlCmd.F_AddNewMsgFifo(TVR_ID_MODEL, 0, false, 0);
        else if (!talvor && m_insCtrlCmd.F_GetInsSystemType() == 0)
            m_insCtrlCmd.F_AddNewMsgFifo(INS_ID_EQP, 0, true, 0);
    }
    return 0;
}

void C_Q_Server::trace(std::string_view text)
{
    if (m_traceFile == nullptr)
        return;
    std::fwrite(text.data(), 1, text.size(), m_traceFile);
    // Flushed after each write, so the trace holds every sentence written so far.
    std::fflush(m_traceFile);
}

// ---- Remote support --------------------------------------------------------

int C_Q_Server::F_ConnectToPcDistant(unsigned short tunnelPort)
{
    reap_if_ended(&m_relay);
    // A relay needs a live system link, no relay already running and a nonzero tunnel port.
    if (!m_connected || m_worker == nullptr || m_relay != nullptr || tunnelPort == 0)
        return -1;
    unsigned short socket = 0;
    // The first free socket port from 33 up that the system link is not using is taken.
    for (unsigned short port = 33; port <= 37 && socket == 0; ++port) {
        if (port != m_systemPort && is_free_port(port))
            socket = port;
    }
    if (socket == 0)
        return -1;
    m_remotePort = socket;
    m_remoteParam = {};
    m_remoteParam.Mode = SOCK_MODE_TCP_CLIENT;
    // The relay connects as a TCP client to the tunnel port on the local machine.
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(m_remoteParam.IpAddress, loopback, sizeof loopback);
    m_remoteParam.IpPort = tunnelPort;
    m_remoteConnected = 0;
    m_stopRelay = false;
    m_relay = start_thread(&C_Q_Server::relay_entry, &m_relayThreadId);
    return m_relay != nullptr ? 0 : -1;
}

int C_Q_Server::F_DisconnectCnxPcDistant()
{
    // -1 when no relay exists; the remote-closed state is posted in every case.
    int result = -1;
    if (m_relay != nullptr) {
        if (m_remoteConnected && m_remotePort != 0)
            F_SetPortOFF(m_remotePort);
        result = stop_thread(&m_relay, &m_stopRelay, 1000);
    }
    m_remoteConnected = 0;
    post_to_main_window(F_GetServerConnectionStateMessage(), SERVER_STATE_REMOTE_CLOSED, 0);
    return result;
}

int C_Q_Server::F_GetCnxPcDistantState()
{
    if (m_remoteConnected)
        return m_remotePort;
    // While not connected, an ended relay is reaped first, so -1 means a relay thread is still
    // present and 0 that there is none.
    reap_if_ended(&m_relay);
    return m_relay != nullptr ? -1 : 0;
}
