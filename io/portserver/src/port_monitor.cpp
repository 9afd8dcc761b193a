/*
 * A Win32 thread with its own message loop follows one port. watch records the port under the
 * mutex and posts kWatch; on that message, the thread disconnects from the previous port's blocks
 * and connects to the new port's. Each raw-data message for the followed port is read through the
 * ring into m_copy, turned into a MonitoredRecord and queued, keeping at most kMaxWaiting. The
 * window is told with a single message until take empties the queue.
 */
#include "port_monitor.h"

#include <cstring>

namespace helm::portserver {

namespace {

// Thread messages of the monitor: watch another port (wParam), end.
constexpr UINT kWatch = WM_APP + 1;
constexpr UINT kEnd = WM_APP + 2;

}  // namespace

PortMonitor::PortMonitor(HWND window, UINT notify) : m_window(window), m_notify(notify)
{
    m_thread = CreateThread(nullptr, 0, thread_main, this, 0, &m_thread_id);
}

PortMonitor::~PortMonitor()
{
    if (!m_thread)
        return;
    PostThreadMessage(m_thread_id, kEnd, 0, 0);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
}

void PortMonitor::watch(int port)
{
    {
        std::lock_guard lock(m_mutex);
        m_port = port;
        // Done under the lock, so a record of the old port that keep reads afterwards is refused
        // by its port check.
        m_waiting.clear();
    }
    PostThreadMessage(m_thread_id, kWatch, static_cast<WPARAM>(port), 0);
}

std::vector<MonitoredRecord> PortMonitor::take()
{
    std::lock_guard lock(m_mutex);
    // Cleared so that the next record kept posts a notification again.
    m_told = false;
    std::vector<MonitoredRecord> records(std::make_move_iterator(m_waiting.begin()),
                                         std::make_move_iterator(m_waiting.end()));
    m_waiting.clear();
    return records;
}

DWORD WINAPI PortMonitor::thread_main(LPVOID self)
{
    static_cast<PortMonitor*>(self)->run();
    return 0;
}

void PortMonitor::follow(sMMF_CLIENT& client, int port)
{
    if (client.port != 0) {
        F_DisconnectThreadToMMF(&client, GetCurrentThreadId());
        F_CloseSerialMMF(&client);
    }
    client = sMMF_CLIENT{};
    // A port whose blocks do not exist (not present, server closing) is
    // simply not watched.
    if (port != 0 && (F_OpenSerialMMF(&client, port) != 1 || F_ConnectThreadToMMF(&client, GetCurrentThreadId(), 1) != 1)) {
        // After a failed open or connect, the client is zeroed again, so the next follow has
        // nothing to disconnect.
        F_CloseSerialMMF(&client);
        client = sMMF_CLIENT{};
    }
}

void PortMonitor::keep(sMMF_CLIENT& client, int port, LPARAM offset)
{
    // A copy checked against the record's stamp: a record the ring came
    // round over is skipped, never shown with another record's bytes.
    BYTE* record = m_copy.data();
    const int copied = portlink::read_raw_record(client, offset, record, m_copy.size(), GetMessageExtraInfo());
    if (copied == portlink::record_overwritten)
        m_overruns.fetch_add(1, std::memory_order_relaxed);
    if (copied < RAW_RECORD_HEAD_SIZE)
        return;
    sRAW_RECORD head;
    std::memcpy(&head, record, sizeof head);
    MonitoredRecord kept;
    kept.port = port;
    kept.time_ms = head.time_stamp_ms;
    kept.local_time = head.local_time;
    // The record's bytes follow its head, head.length of them.
    kept.bytes.assign(reinterpret_cast<const char*>(record) + RAW_RECORD_HEAD_SIZE, head.length);
    {
        std::lock_guard lock(m_mutex);
        if (port != m_port)
            return;  // a record of the port watched before
        if (m_waiting.size() >= kMaxWaiting)
            m_waiting.pop_front();
        m_waiting.push_back(std::move(kept));
        if (m_told)
            return;
        m_told = true;
    }
    // Posted outside the lock. If posting fails, the next record kept tries again.
    if (!PostMessage(m_window, m_notify, 0, 0)) {
        std::lock_guard lock(m_mutex);
        m_told = false;  // told with the next record
    }
}

void PortMonitor::run()
{
    const UINT raw = portlink::channel_messages().raw_serial_data;
    sMMF_CLIENT client{};
    int port = 0;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kEnd)
            break;
        if (msg.message == kWatch) {
            port = static_cast<int>(msg.wParam);
            follow(client, port);
        } else if (msg.message == raw && port != 0 && msg.wParam == static_cast<WPARAM>(port)) {
            keep(client, port, msg.lParam);
        }
    }
    // Disconnects from the last port before the thread ends.
    follow(client, 0);
}

}  // namespace helm::portserver
