/*
 * Builds and drives the window's two children: a report list view whose rows keep their port
 * number in the item's lParam, and a list box that receives the spy lines. create makes both and
 * starts the PortMonitor. follow is the one place that tells the monitor which port to watch;
 * size, tray and selection changes all go through it, and it empties the spy box when the watched
 * port changes. show_ports rebuilds the list while m_selected_port is -1, so on_notify ignores the
 * list's own notifications, then restores the selection. show_records moves the monitor's records
 * into the box, widening its horizontal extent and trimming it to kSpyLines.
 */
#include "ports_view.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "resource.h"

namespace helm::portserver {

namespace {

constexpr int kListId = 1;
constexpr int kSpyId = 2;

// The string-table text serves as a printf format with one int: the socket's number for a socket
// port, else the port number itself. Anything longer than 63 characters is cut.
std::string port_name(int port)
{
    char name[64];
    if (portlink::is_socket_port(port))
        std::snprintf(name, sizeof name, server_text(IDS_SOCKET).c_str(), portlink::socket_of_port(port));
    else
        std::snprintf(name, sizeof name, server_text(IDS_SERIAL_PORT).c_str(), port);
    return name;
}

// Looks the row up by the port kept in lParam, not by index, since show_ports rebuilds the rows.
// It searches linearly and gives -1 when no row matches, as for 0 or -1.
int row_of(HWND list, int port)
{
    const int rows = ListView_GetItemCount(list);
    for (int row = 0; row < rows; ++row) {
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        if (SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)) && item.lParam == port)
            return row;
    }
    return -1;
}

}  // namespace

std::string server_text(UINT id)
{
    char buffer[512];
    // LoadString gives the copied length, 0 for a missing id, so the string takes only that many
    // bytes of the buffer.
    const int length = LoadString(GetModuleHandle(nullptr), id, buffer, sizeof buffer);
    return std::string(buffer, length > 0 ? length : 0);
}

bool PortsView::create(HWND parent, UINT recordsMessage)
{
    m_parent = parent;
    const HINSTANCE instance = GetModuleHandle(nullptr);
    // Both children start at zero size; the layout call at the end of create places them.
    m_list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0,
                            0, 0, 0, parent, reinterpret_cast<HMENU>(kListId), instance, nullptr);
    m_spy = CreateWindowEx(WS_EX_CLIENTEDGE, "ListBox", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, 0, 0, 0, 0,
                           parent, reinterpret_cast<HMENU>(kSpyId), instance, nullptr);
    if (!m_list || !m_spy)
        return false;
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessage(m_spy, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ListView_SetExtendedListViewStyle(m_list, LVS_EX_FULLROWSELECT);
    const struct {
        UINT title;
        int width;
    } columns[] = {{IDS_COLUMN_PORT, 70}, {IDS_COLUMN_STATE, 50}, {IDS_COLUMN_SETTINGS, 190}, {IDS_COLUMN_PROTOCOL, 150}};
    for (int i = 0; i < 4; ++i) {
        std::string title = server_text(columns[i].title);
        LVCOLUMN column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        // title stays alive through the insert, which takes the text from it.
        column.pszText = title.data();
        column.cx = columns[i].width;
        ListView_InsertColumn(m_list, i, &column);
    }
    // follow returns early while m_monitor is null, so the monitor must exist before layout calls
    // it.
    m_monitor = std::make_unique<PortMonitor>(parent, recordsMessage);
    layout(IsIconic(parent));
    return true;
}

void PortsView::destroy()
{
    m_monitor.reset();
    m_selected_port = 0;
    m_watched_port = 0;
}

void PortsView::follow()
{
    // Port 0 means no port. For example, minimised outside the tray with port 5 selected, the
    // monitor watches 0; in the tray it keeps watching 5.
    const int port = m_minimised && !m_in_tray ? 0 : m_selected_port;
    // Only a change of port clears the box, so repeated WM_SIZE messages keep the lines.
    if (!m_monitor || port == m_watched_port)
        return;
    m_watched_port = port;
    SendMessage(m_spy, LB_RESETCONTENT, 0, 0);
    m_spy_extent = 0;
    SendMessage(m_spy, LB_SETHORIZONTALEXTENT, 0, 0);
    m_monitor->watch(port);
}

void PortsView::layout(bool minimised)
{
    if (!m_parent)
        return;
    m_minimised = minimised;
    follow();
    if (minimised)
        return;
    RECT client;
    GetClientRect(m_parent, &client);
    // The list gets the top two fifths: with a client height of 500, split is 200 and the spy view
    // is 300 tall.
    const int split = client.bottom * 2 / 5;
    MoveWindow(m_list, 0, 0, client.right, split, TRUE);
    MoveWindow(m_spy, 0, split, client.right, client.bottom - split, TRUE);
}

void PortsView::set_in_tray(bool in_tray)
{
    m_in_tray = in_tray;
    follow();
}

void PortsView::show_ports(const std::vector<Row>& rows)
{
    const int keep = m_selected_port;
    m_selected_port = -1;  // the changes made here are not the operator's
    ListView_DeleteAllItems(m_list);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const UINT state = r.on ? IDS_STATE_ON : r.gone ? IDS_STATE_GONE : IDS_STATE_OFF;
        std::string cells[4] = {port_name(r.port), server_text(state), r.settings, r.protocol};
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = cells[0].data();
        item.lParam = r.port;
        const int row = ListView_InsertItem(m_list, &item);
        for (int sub = 1; sub < 4; ++sub)
            ListView_SetItemText(m_list, row, sub, cells[sub].data());
    }
    // Set back before select_port, so the notification it raises is counted. When keep has no row,
    // selecting the first row makes that row's port the selected one through on_notify.
    m_selected_port = keep;
    if (row_of(m_list, keep) >= 0)
        select_port(keep);
    else if (!rows.empty())
        select_port(rows.front().port);  // the monitor follows, through the notification
}

void PortsView::select_port(int port)
{
    const int row = row_of(m_list, port);
    if (row >= 0)
        ListView_SetItemState(m_list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool PortsView::on_notify(const NMHDR& header)
{
    if (header.hwndFrom != m_list)
        return false;
    // Only a row becoming selected moves the monitor; the old row losing its selection is ignored.
    if (header.code == LVN_ITEMCHANGED && m_selected_port >= 0) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        const int port = static_cast<int>(change.lParam);
        if ((change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED)) {
            m_selected_port = port;
            follow();
        }
    }
    // True for every notification from the list, acted on or not.
    return true;
}

int PortsView::activated_port(const NMHDR& header) const
{
    if (header.hwndFrom != m_list || header.code != LVN_ITEMACTIVATE)
        return 0;
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
    // iItem is -1 when the activation hit no row; that gives 0, as a failed read does.
    return item.iItem >= 0 && SendMessage(m_list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))
               ? static_cast<int>(item.lParam)
               : 0;
}

void PortsView::show_records()
{
    if (!m_monitor)
        return;
    HDC dc = GetDC(m_spy);
    // The box's own font is selected so the measured widths match what it draws; the old font goes
    // back before the DC is released.
    const HGDIOBJ font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(m_spy, WM_GETFONT, 0, 0)));
    int widest = m_spy_extent;
    for (const MonitoredRecord& record : m_monitor->take()) {
        const std::string line = spy_line(record);
        SendMessage(m_spy, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SIZE size{};
        if (GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size))
            widest = std::max(widest, static_cast<int>(size.cx) + 4);  // the list's margin and a little room
    }
    SelectObject(dc, font);
    ReleaseDC(m_spy, dc);
    // The extent only grows until follow resets it to 0.
    if (widest != m_spy_extent) {
        m_spy_extent = widest;
        SendMessage(m_spy, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    }
    const int lines = static_cast<int>(SendMessage(m_spy, LB_GETCOUNT, 0, 0));
    // Index 0 holds the oldest line: with 520 lines, 20 are deleted.
    for (int i = 0; i < lines - kSpyLines; ++i)
        SendMessage(m_spy, LB_DELETESTRING, 0, 0);
    // lines was counted before trimming, so min(lines, kSpyLines) - 1 is the newest line's index;
    // the box scrolls to show it.
    SendMessage(m_spy, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, std::min(lines, kSpyLines) - 1)), 0);
}

std::string PortsView::spy_line(const MonitoredRecord& record)
{
    const SYSTEMTIME& t = record.local_time;
    char head[32];
    // Each modulo bounds its field to its width, so the head stays well within 32 bytes.
    std::snprintf(head, sizeof head, "%02u:%02u:%02u.%03u  ", t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u,
                  t.wMilliseconds % 1000u);
    std::string line = head;
    for (unsigned char c : record.bytes) {
        if (c == '\r') {
            line += "<CR>";
        } else if (c == '\n') {
            line += "<LF>";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", c);
            line += hex;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

}  // namespace helm::portserver
