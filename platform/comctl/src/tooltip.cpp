/*
 * Runs the tooltip window: a list of tools, each a whole window or a rectangle in a window, and
 * one current tool whose tip appears after the mouse rests on it. Mouse messages reach relay
 * either through TTM_RELAYEVENT or, for TTF_SUBCLASS tools, through watched_proc. A process-wide
 * map installs that procedure once per watched window and feeds every tooltip watching it. relay
 * picks the tool under the mouse and arms show_timer; show fetches the text, sizes and places the
 * tip and arms pop_timer; pop hides the tip and cancels both timers. m_current indexes m_tools, so
 * removing a tool and deactivating adjust or clear it.
 */
#include "tooltip.h"
#include "helm/user/text_1252.h"

#include <algorithm>
#include <cstring>

namespace helm::comctl {

namespace {
// These are timer ids on the tooltip's own window. WM_TIMER tells them apart and passes any other
// id to DefWindowProc.
constexpr UINT_PTR show_timer = 0x7E01;
constexpr UINT_PTR pop_timer = 0x7E02;
// Windows' delays follow the double-click time, 500 ms by default.
constexpr UINT default_initial_ms = 500;
// A tool's text is kept up to this many characters.
constexpr size_t max_text = 4096;
// The line's height and the tip's border and margin.
constexpr int line_height = controls::default_item_height;
constexpr int frame = 3;
// The tip sits below the mouse's point by a cursor's height.
constexpr int below_cursor = 20;

// Only these client-area mouse messages are relayed; relay and the subclass ignore all others,
// such as the wheel and non-client messages.
bool is_mouse(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

// Tools with TTF_SUBCLASS: their windows are subclassed once, whatever the
// number of tooltips watching them.
struct Watch {
    // The window procedure that was replaced when the window was first watched; every message is
    // passed on to it.
    WNDPROC previous;
    // The tooltips to relay to, each listed at most once.
    std::vector<HWND> tooltips;
};
// Guards every access to the map returned by watches().
std::mutex g_watch_mutex;
std::unordered_map<uint32_t, Watch>& watches()
{
    // The map is built on first use and never destroyed, so it stays usable while static objects
    // are torn down.
    static auto* map = new std::unordered_map<uint32_t, Watch>;
    return *map;
}
uint32_t key_of(HWND w) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w)); }

LRESULT CALLBACK watched_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Watch watch;
    {
        std::lock_guard lock(g_watch_mutex);
        auto it = watches().find(key_of(window));
        if (it == watches().end())
            return DefWindowProc(window, message, wParam, lParam);
        // The entry is copied and the lock released before relaying or calling the old procedure,
        // because both may send messages that come back here or into watch_window.
        watch = it->second;
        if (message == WM_NCDESTROY)
            watches().erase(it);
    }
    if (is_mouse(message)) {
        MSG msg{};
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        for (HWND tip : watch.tooltips)
            if (auto control = controls::control_of<Tooltip>(tip))
                control->relay(msg);
    }
    return CallWindowProc(watch.previous, window, message, wParam, lParam);
}

void watch_window(HWND window, HWND tooltip)
{
    if (!IsWindow(window))
        return;
    std::lock_guard lock(g_watch_mutex);
    auto it = watches().find(key_of(window));
    if (it == watches().end()) {
        // A window is subclassed only on its first watch. If no previous procedure comes back,
        // nothing is recorded and the window stays unwatched.
        auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(watched_proc)));
        if (!previous)
            return;
        it = watches().emplace(key_of(window), Watch{previous, {}}).first;
    }
    if (std::find(it->second.tooltips.begin(), it->second.tooltips.end(), tooltip) == it->second.tooltips.end())
        it->second.tooltips.push_back(tooltip);
}

void unwatch_all(HWND tooltip)
{
    std::lock_guard lock(g_watch_mutex);
    for (auto& [key, watch] : watches())
        std::erase(watch.tooltips, tooltip);
}
}  // namespace

// With the 500 ms base the tip appears after 500 ms, hides after 5000 ms, and moves between tools
// after 100 ms.
Tooltip::Tooltip(HWND window, const CREATESTRUCT&)
    : m_window(window),
      m_initial(default_initial_ms),
      m_autopop(default_initial_ms * 10),
      m_reshow(default_initial_ms / 5),
      m_background(GetSysColor(COLOR_INFOBK)),
      m_text_colour(GetSysColor(COLOR_INFOTEXT))
{
}

LRESULT CALLBACK Tooltip::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return controls::run_control<Tooltip>(window, message, wParam, lParam, [](HWND w, const CREATESTRUCT& cs) {
        return std::make_shared<Tooltip>(w, cs);
    });
}

bool Tooltip::valid_size(const TTTOOLINFOA* info)
{
    // Any size from the first version's structure up to the full one is accepted. Fields beyond a
    // shorter structure's size are guarded separately by the TTTOOLINFOA_V2_SIZE checks.
    return info && info->cbSize >= TTTOOLINFOA_V1_SIZE && info->cbSize <= sizeof(TTTOOLINFOA);
}

Tooltip::Tool* Tooltip::find(HWND hwnd, UINT_PTR id)
{
    // The search is linear. A tool is identified by its window and id together, and add keeps that
    // pair unique.
    for (Tool& tool : m_tools)
        if (tool.hwnd == hwnd && tool.id == id)
            return &tool;
    return nullptr;
}

void Tooltip::take_text(Tool& tool, const TTTOOLINFOA& info)
{
    // A callback tool stores no text; its text is asked for on each show through text_now.
    tool.callback = info.lpszText == LPSTR_TEXTCALLBACK;
    tool.text.clear();
    if (tool.callback || !info.lpszText)
        return;
    if (IS_INTRESOURCE(info.lpszText)) {
        // A string resource of the module given.
        char buffer[1024] = {};
        // Resource strings are cut to 1023 characters by the buffer.
        LoadString(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), buffer, sizeof buffer);
        tool.text = buffer;
        return;
    }
    tool.text.assign(info.lpszText, strnlen(info.lpszText, max_text));
}

void Tooltip::fill(const Tool& tool, TTTOOLINFOA& info, bool with_text)
{
    info.uFlags = tool.flags;
    info.hwnd = tool.hwnd;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.hinst = tool.hinst;
    // lParam exists only from the second structure version on, so shorter structures keep their
    // own bytes there.
    if (info.cbSize >= TTTOOLINFOA_V2_SIZE)
        info.lParam = tool.lParam;
    if (!with_text)
        return;
    if (tool.callback)
        info.lpszText = LPSTR_TEXTCALLBACK;
    else if (info.lpszText && !IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACK)
        // The caller's buffer, of the classic 80 characters.
        helm::user::copy_text_out(tool.text, info.lpszText, 80);
}

HWND Tooltip::window_of(const Tool& tool) const
{
    // With TTF_IDISHWND the id holds the tool's window and hwnd is its parent.
    return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
}

int Tooltip::tool_at(HWND window, POINT client) const
{
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const Tool& tool = m_tools[i];
        // Tracking tools are never chosen by the mouse.
        if (tool.flags & TTF_TRACK)
            continue;
        if (tool.flags & TTF_IDISHWND) {
            // A window tool covers the whole window. A rectangle tool matches only in its own
            // window, with the rectangle in that window's client coordinates; the first match in
            // insertion order wins.
            if (reinterpret_cast<HWND>(tool.id) == window)
                return static_cast<int>(i);
        } else if (tool.hwnd == window && PtInRect(&tool.rect, client)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

LRESULT Tooltip::add(const TTTOOLINFOA* info)
{
    // A second tool with the same window and id is refused with FALSE and leaves the first
    // unchanged.
    if (!valid_size(info) || find(info->hwnd, info->uId))
        return FALSE;
    Tool tool;
    tool.flags = info->uFlags;
    tool.hwnd = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    tool.hinst = info->hinst;
    if (info->cbSize >= TTTOOLINFOA_V2_SIZE)
        tool.lParam = info->lParam;
    take_text(tool, *info);
    m_tools.push_back(tool);
    // The subclassed window is the tool window itself for TTF_IDISHWND tools, otherwise the tool's
    // hwnd.
    if (tool.flags & TTF_SUBCLASS)
        watch_window(window_of(tool), m_window);
    return TRUE;
}

void Tooltip::remove(const TTTOOLINFOA* info)
{
    Tool* tool = find(info);
    if (!tool)
        return;
    const auto index = static_cast<int>(tool - m_tools.data());
    // The tip is hidden while the tool is still in the list, so TTN_POP reaches the right window.
    if (index == m_current) {
        pop();
        m_current = -1;
    } else if (index < m_current) {
        // Tools after the removed one shift down, so if the current tool is 3 and tool 1 is
        // removed, it becomes 2.
        --m_current;
    }
    m_tools.erase(m_tools.begin() + index);
}

std::string Tooltip::text_now(Tool& tool)
{
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA block{};
    block.hdr.hwndFrom = m_window;
    block.hdr.idFrom = tool.id;
    block.hdr.code = TTN_GETDISPINFO;
    block.lpszText = block.szText;
    block.hinst = tool.hinst;
    block.uFlags = tool.flags;
    block.lParam = tool.lParam;
    // The tool's window is asked, not the tooltip's owner.
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&block));
    // The last byte is forced to zero in case the handler filled szText completely.
    block.szText[sizeof block.szText - 1] = '\0';
    std::string text;
    if (block.lpszText == LPSTR_TEXTCALLBACK || !block.lpszText) {
        text.clear();
    } else if (IS_INTRESOURCE(block.lpszText)) {
        char buffer[1024] = {};
        LoadString(block.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(block.lpszText)), buffer, sizeof buffer);
        text = buffer;
    } else {
        text.assign(block.lpszText, strnlen(block.lpszText, max_text));
    }
    // With TTF_DI_SETITEM the answer is cached, and later shows use it without asking again.
    if (block.uFlags & TTF_DI_SETITEM) {
        tool.text = text;
        tool.callback = false;
    }
    return text;
}

void Tooltip::show()
{
    KillTimer(m_window, show_timer);
    if (m_current < 0 || static_cast<size_t>(m_current) >= m_tools.size())
        return;
    // The copy keeps the window and id for the TTN_SHOW notification even if text_now's callback
    // adds or removes tools and moves the vector.
    Tool tool = m_tools[static_cast<size_t>(m_current)];
    const std::string text = text_now(m_tools[static_cast<size_t>(m_current)]);
    // An empty text shows nothing; m_shown stays false and no pop timer is set.
    if (!IsWindow(m_window) || text.empty())
        return;
    SetWindowText(m_window, text.c_str());
    // The width is the measured text plus the frame on both sides, cut to TTM_SETMAXTIPWIDTH's
    // value when that is positive.
    int width = std::min(measured_width(m_window, text), 0x7fff) + 2 * frame;
    if (m_max_width > 0)
        width = std::min(width, m_max_width);
    const int height = line_height + 2 * frame;
    // The tip is placed 20 pixels below the last mouse point in screen coordinates, above other
    // windows and without taking activation.
    SetWindowPos(m_window, HWND_TOPMOST, m_mouse.x, m_mouse.y + below_cursor, width, height,
                 SWP_NOACTIVATE);
    NMHDR block{m_window, tool.id, TTN_SHOW};
    // A nonzero answer: the tool's window has placed the tip itself.
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&block));
    // The TTN_SHOW handler may have destroyed the tooltip.
    if (!IsWindow(m_window))
        return;
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    m_shown = true;
    // The autopop timer hides the tip after m_autopop milliseconds unless the mouse moves to
    // another tool first.
    SetTimer(m_window, pop_timer, m_autopop, nullptr);
}

void Tooltip::pop()
{
    // Both timers are killed even when nothing is shown, which also cancels a pending show.
    KillTimer(m_window, show_timer);
    KillTimer(m_window, pop_timer);
    if (!m_shown)
        return;
    m_shown = false;
    ShowWindow(m_window, SW_HIDE);
    if (m_current >= 0 && static_cast<size_t>(m_current) < m_tools.size()) {
        const Tool& tool = m_tools[static_cast<size_t>(m_current)];
        NMHDR block{m_window, tool.id, TTN_POP};
        // TTN_POP goes only to a tool that is still in the list.
        SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&block));
    }
}

void Tooltip::relay(const MSG& msg)
{
    if (!is_mouse(msg.message) || !IsWindow(msg.hwnd))
        return;
    // The point is in msg.hwnd's client coordinates, which tool_at needs; the screen copy is used
    // to place the tip.
    POINT client = controls::point_of(msg.lParam);
    POINT screen = client;
    ClientToScreen(msg.hwnd, &screen);
    m_mouse = screen;
    // Without TTS_ALWAYSTIP tips show only for the active window's tools.
    const bool allowed = m_active && ((controls::style_of(m_window) & TTS_ALWAYSTIP) ||
                                      GetAncestor(msg.hwnd, GA_ROOT) == GetActiveWindow());
    const int at = allowed ? tool_at(msg.hwnd, client) : -1;
    if (msg.message != WM_MOUSEMOVE) {
        // A button hides the tip, which stays hidden while the mouse stays.
        pop();
        m_current = at;
        // After a click on a tool the tip stays suppressed until the mouse moves to another tool
        // or off all tools.
        m_suppressed = at >= 0;
        return;
    }
    if (at == m_current) {
        if (at >= 0 && !m_shown && !m_suppressed)
            SetTimer(m_window, show_timer, m_initial, nullptr);
        return;
    }
    const bool was_shown = m_shown;
    pop();
    m_current = at;
    m_suppressed = false;
    if (at >= 0)
        // Moving from one tip to the next is quicker.
        SetTimer(m_window, show_timer, was_shown ? m_reshow : m_initial, nullptr);
}

void Tooltip::set_delay(WPARAM which, int ms)
{
    // A negative time restores the default for that delay.
    const bool by_default = ms < 0;
    switch (which) {
    case TTDT_AUTOMATIC: {
        // TTDT_AUTOMATIC derives all three delays from one value: 1000 gives 1000 to appear, 10000
        // to hide and 200 between tools.
        const UINT base = by_default ? default_initial_ms : static_cast<UINT>(ms);
        m_initial = base;
        m_autopop = base * 10;
        m_reshow = base / 5;
        break;
    }
    case TTDT_INITIAL: m_initial = by_default ? default_initial_ms : static_cast<UINT>(ms); break;
    case TTDT_AUTOPOP: m_autopop = by_default ? default_initial_ms * 10 : static_cast<UINT>(ms); break;
    case TTDT_RESHOW: m_reshow = by_default ? default_initial_ms / 5 : static_cast<UINT>(ms); break;
    default: break;
    }
}

LRESULT Tooltip::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ACTIVATE:
        // Deactivating hides the tip and forgets the current tool, so the next move starts over
        // with the full initial delay.
        m_active = wParam != 0;
        if (!m_active) {
            pop();
            m_current = -1;
        }
        return 0;
    case TTM_SETDELAYTIME:
        // The low word is read as signed, so 0xFFFF becomes -1 and restores the default.
        set_delay(wParam, static_cast<short>(LOWORD(lParam)));
        return 0;
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_AUTOPOP: return m_autopop;
        case TTDT_RESHOW: return m_reshow;
        // Any other wParam, TTDT_INITIAL included, reports the initial delay.
        default: return m_initial;
        }
    case TTM_ADDTOOLA:
        return add(reinterpret_cast<const TTTOOLINFOA*>(lParam));
    case TTM_DELTOOLA:
        remove(reinterpret_cast<const TTTOOLINFOA*>(lParam));
        return 0;
    case TTM_NEWTOOLRECTA: {
        const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
        if (Tool* tool = find(info))
            tool->rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
        if (Tool* tool = find(info)) {
            // A zero hinst keeps the module used for the earlier text.
            if (info->hinst)
                tool->hinst = info->hinst;
            take_text(*tool, *info);
            if (m_shown && tool == &m_tools[static_cast<size_t>(m_current)])
                SetWindowText(m_window, tool->text.c_str());
        }
        return 0;
    }
    case TTM_SETTOOLINFOA: {
        const auto* info = reinterpret_cast<const TTTOOLINFOA*>(lParam);
        if (Tool* tool = find(info)) {
            tool->flags = info->uFlags;
            tool->rect = info->rect;
            tool->hinst = info->hinst;
            if (info->cbSize >= TTTOOLINFOA_V2_SIZE)
                tool->lParam = info->lParam;
            take_text(*tool, *info);
        }
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        auto* info = reinterpret_cast<TTTOOLINFOA*>(lParam);
        Tool* tool = find(info);
        if (!tool)
            return FALSE;
        fill(*tool, *info, true);
        return TRUE;
    }
    case TTM_GETTEXTA: {
        auto* info = reinterpret_cast<TTTOOLINFOA*>(lParam);
        Tool* tool = find(info);
        if (!tool || !info->lpszText || IS_INTRESOURCE(info->lpszText))
            return 0;
        // The size in wParam when given, else the classic 80 characters.
        helm::user::copy_text_out(tool->callback ? std::string() : tool->text, info->lpszText, wParam ? wParam : 80);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
    case TTM_ENUMTOOLSA: {
        auto* info = reinterpret_cast<TTTOOLINFOA*>(lParam);
        // wParam is the tool's index in insertion order.
        if (!valid_size(info) || wParam >= m_tools.size())
            return FALSE;
        fill(m_tools[wParam], *info, true);
        return TRUE;
    }
    case TTM_GETCURRENTTOOLA: {
        // There is a current tool only while a tip is shown. TRUE is returned even when the
        // structure's size is rejected and nothing is filled.
        if (!m_shown || m_current < 0)
            return FALSE;
        auto* info = reinterpret_cast<TTTOOLINFOA*>(lParam);
        if (valid_size(info))
            fill(m_tools[static_cast<size_t>(m_current)], *info, true);
        return TRUE;
    }
    case TTM_HITTESTA: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        if (!hit)
            return FALSE;
        // The point is in hit->hwnd's client coordinates, as in relay; the tool's text is not
        // copied out.
        const int at = tool_at(hit->hwnd, hit->pt);
        if (at < 0)
            return FALSE;
        if (valid_size(&hit->ti))
            fill(m_tools[static_cast<size_t>(at)], hit->ti, false);
        return TRUE;
    }
    case TTM_RELAYEVENT:
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam))
            relay(*msg);
        return 0;
    case TTM_POP:
        pop();
        return 0;
    case TTM_UPDATE:
        // Showing again refetches the text and re-sizes and re-places the tip, which also restarts
        // the autopop timer.
        if (m_shown)
            show();
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int before = m_max_width;
        // The previous width is returned; zero or a negative value leaves widths uncapped.
        m_max_width = static_cast<int>(lParam);
        return before;
    }
    case TTM_GETMAXTIPWIDTH:
        return m_max_width;
    case TTM_SETTIPBKCOLOR:
        m_background = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return static_cast<LRESULT>(m_background);
    case TTM_SETTIPTEXTCOLOR:
        m_text_colour = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_GETTIPTEXTCOLOR:
        return static_cast<LRESULT>(m_text_colour);
    case TTM_SETMARGIN:
        if (const auto* r = reinterpret_cast<const RECT*>(lParam))
            m_margin = *r;
        return 0;
    case TTM_GETMARGIN:
        if (auto* r = reinterpret_cast<RECT*>(lParam))
            *r = m_margin;
        return 0;
    case WM_TIMER:
        if (wParam == show_timer)
            show();
        else if (wParam == pop_timer)
            pop();
        else
            return DefWindowProc(m_window, message, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The mouse on the tip itself: it goes away, as on Windows.
        pop();
        return 0;
    case WM_NCHITTEST:
        // HTTRANSPARENT passes mouse input on to windows beneath the tip in the same thread.
        return HTTRANSPARENT;
    case WM_DESTROY:
        // Removing the tooltip from every watch list keeps watched_proc from relaying to it later.
        unwatch_all(m_window);
        return DefWindowProc(m_window, message, wParam, lParam);
    case WM_PAINT:
        return on_paint();
    default:
        return controls::unhandled_message(m_window, message, wParam, lParam);
    }
}

// The info colours inside a black frame, the tip's text.
LRESULT Tooltip::on_paint()
{
    Paint paint(m_window);
    HDC dc = paint.dc();
    if (!dc)
        return 0;
    RECT r = paint.client();
    // A brush is created for each paint and deleted right after filling, since the colour can
    // change at any time.
    HBRUSH back = CreateSolidBrush(m_background);
    FillRect(dc, &r, back);
    DeleteObject(back);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    char text[max_text + 1] = {};
    // The text comes from the window text that show set, cut to max_text characters.
    GetWindowText(m_window, text, sizeof text);
    // The text sits 3 pixels inside on each side and 1 pixel inside top and bottom.
    InflateRect(&r, -frame, -1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_text_colour);
    DrawText(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE |
                                   ((controls::style_of(m_window) & TTS_NOPREFIX) ? DT_NOPREFIX : 0));
    return 0;
}

}  // namespace helm::comctl
