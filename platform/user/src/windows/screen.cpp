// The screen the window layer reports to, and the monitor functions that
// read its layout.

#include "helm/user/screen.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "window_table.h"

namespace helm::user {

namespace {

// The live display library, loaded from the folder of this library.
std::shared_ptr<Screen> open_live_screen()
{
    // dladdr on a function of this library gives the path of the loaded file, whose folder is kept
    // and the display library's name appended. Example: /a/b/libx.so becomes
    // /a/b/libhelm_display.so.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&open_live_screen), &self) || !self.dli_fname)
        return nullptr;
    std::string path = self.dli_fname;
    // With no '/' in the path, find_last_of gives npos, npos + 1 wraps to 0 and the whole string
    // is erased, leaving the bare file name for dlopen to search for.
    path.erase(path.find_last_of('/') + 1);
    path += "libhelm_display.so";
    // Never unloaded: its screen and thread live as long as the process.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    // The library's entry point fills `made`; a missing symbol or an entry point that leaves it
    // empty gives nullptr.
    auto open = reinterpret_cast<OpenLiveScreen>(dlsym(library, open_live_screen_symbol));
    std::shared_ptr<Screen> made;
    if (open)
        open(&made);
    return made;
}

std::shared_ptr<Screen> choose_screen()
{
    // Only the exact value "1" forces the headless screen with its default settings.
    const char* headless = std::getenv("HELM_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0)
        return std::make_shared<HeadlessScreen>();
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        if (auto live = open_live_screen())
            return live;
    // A missing DISPLAY, or a display library that fails to load or open, ends here with the
    // screen made by without_operator.
    return HeadlessScreen::without_operator();
}

std::atomic<std::shared_ptr<Screen>>& current()
{
    // Allocated once and never freed, so it outlives static destruction; choose_screen runs only
    // on the first call.
    static auto* instance = new std::atomic<std::shared_ptr<Screen>>(choose_screen());
    return *instance;
}

}  // namespace

// The default layout is one primary 1920 x 1080 monitor whose work area is the whole monitor.
HeadlessScreen::HeadlessScreen() : HeadlessScreen({Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true}}) {}

HeadlessScreen::HeadlessScreen(std::vector<Monitor> layout) : m_monitors(std::move(layout))
{
    if (m_monitors.empty())
        m_monitors.push_back(Monitor{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true});
    // Only the first monitor flagged primary is found; rotate moves it to the front and shifts the
    // ones before it back by one. Example: [A, B, P, C] becomes [P, A, B, C]. Either way the front
    // monitor ends up primary.
    auto primary = std::find_if(m_monitors.begin(), m_monitors.end(), [](const Monitor& m) { return m.primary; });
    if (primary == m_monitors.end())
        m_monitors.front().primary = true;
    else
        std::rotate(m_monitors.begin(), primary, primary + 1);
}

std::shared_ptr<HeadlessScreen> HeadlessScreen::without_operator()
{
    auto made = std::make_shared<HeadlessScreen>();
    made->m_operator = false;
    return made;
}

std::shared_ptr<Screen> screen() { return current().load(); }

void set_screen(std::shared_ptr<Screen> replacement)
{
    // A null replacement installs the default headless screen rather than leaving no screen.
    current().store(replacement ? std::move(replacement) : std::make_shared<HeadlessScreen>());
}

// The US English layout, as a keyboard without a layout of its own types.
char Screen::key_character(BYTE key, BYTE, DWORD, KeyModifiers modifiers) const
{
    const bool shift = modifiers.shift;
    if (key >= 'A' && key <= 'Z')
        return static_cast<char>(shift != modifiers.caps_lock ? key : key - 'A' + 'a');
    // A shifted digit row key falls through to the table, which has no digits, so it gives 0;
    // number pad digits ignore shift.
    if (key >= '0' && key <= '9' && !shift)
        return static_cast<char>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return static_cast<char>('0' + (key - VK_NUMPAD0));
    static constexpr struct {
        BYTE key;
        char plain;
    } table[] = {
        {VK_SPACE, ' '},    {VK_RETURN, '\r'},      {VK_BACK, '\b'},     {VK_TAB, '\t'},
        {VK_ESCAPE, 0x1B},  {VK_DECIMAL, '.'},      {VK_OEM_PERIOD, '.'}, {VK_SUBTRACT, '-'},
        {VK_OEM_MINUS, '-'}, {VK_ADD, '+'},         {VK_OEM_PLUS, '='},  {VK_OEM_COMMA, ','},
        {VK_MULTIPLY, '*'}, {VK_DIVIDE, '/'},
    };
    for (const auto& row : table)
        if (row.key == key)
            return row.plain;
    // Keys found nowhere give 0.
    return 0;
}

}  // namespace helm::user

using helm::user::Monitor;

namespace {

// HMONITOR values are the monitor's index plus one.
HMONITOR handle_of(size_t index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

// The distance from a point to a rectangle along x plus along y, zero inside it; right and bottom
// are exclusive. Example: right 1920 and x 1925 give 6.
LONG distance_to(const RECT& r, POINT p)
{
    LONG dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    LONG dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx + dy;
}

// The monitor with the largest overlap wins; with equal areas the earlier index stays, since the
// test is strictly greater.
HMONITOR monitor_for(const RECT& rect, DWORD flags)
{
    auto monitors = helm::user::screen()->monitors();
    size_t best = SIZE_MAX;
    LONG best_area = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        RECT overlap;
        if (IntersectRect(&overlap, &rect, &monitors[i].area)) {
            LONG area = (overlap.right - overlap.left) * (overlap.bottom - overlap.top);
            if (area > best_area) {
                best_area = area;
                best = i;
            }
        }
    }
    // A point's rectangle is empty and never intersects, so a point is tested with PtInRect
    // instead; the last monitor that contains it wins.
    if (best == SIZE_MAX && rect.left == rect.right && rect.top == rect.bottom) {
        for (size_t i = 0; i < monitors.size(); ++i)
            if (PtInRect(&monitors[i].area, POINT{rect.left, rect.top}))
                best = i;
    }
    if (best != SIZE_MAX)
        return handle_of(best);
    // Index 0 is taken as primary, which holds for a HeadlessScreen because its constructor puts
    // the primary first.
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return handle_of(0);
    if (flags == MONITOR_DEFAULTTONEAREST) {
        // Example: the rectangle 2000,100,2100,200 has its centre at 2050,150, and the monitor
        // closest to that centre is chosen.
        POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        LONG nearest = INT32_MAX;
        for (size_t i = 0; i < monitors.size(); ++i) {
            LONG d = distance_to(monitors[i].area, centre);
            if (d < nearest) {
                nearest = d;
                best = i;
            }
        }
        return handle_of(best);
    }
    // MONITOR_DEFAULTTONULL, or any other flag, gives no monitor when nothing overlaps.
    return nullptr;
}

RECT virtual_screen()
{
    auto monitors = helm::user::screen()->monitors();
    // The union starts from the first monitor, so it is never an empty rectangle joined with the
    // rest.
    RECT all = monitors.front().area;
    for (const Monitor& m : monitors)
        UnionRect(&all, &all, &m.area);
    return all;
}

}  // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags) { return monitor_for(RECT{point.x, point.y, point.x, point.y}, flags); }
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) { return rect ? monitor_for(*rect, flags) : nullptr; }
HMONITOR MonitorFromWindow(HWND window, DWORD flags)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr : handle_of(0);
    return monitor_for(r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info)
{
    auto monitors = helm::user::screen()->monitors();
    // The handle is decoded back to the index; 0 and values past the monitor count are refused,
    // and only the MONITORINFO fields are filled even when cbSize is larger.
    const uintptr_t index = reinterpret_cast<uintptr_t>(monitor);
    if (!info || index == 0 || index > monitors.size() || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    const Monitor& m = monitors[index - 1];
    info->rcMonitor = m.area;
    info->rcWork = m.work_area;
    info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

// Frame sizes are those of the classic Windows look, which dialog layouts
// of the suite were designed against.
int GetSystemMetrics(int index)
{
    // The screen size is that of the first monitor; metrics not listed below give 0.
    switch (index) {
    case SM_CXSCREEN: {
        RECT r = helm::user::screen()->monitors().front().area;
        return r.right - r.left;
    }
    case SM_CYSCREEN: {
        RECT r = helm::user::screen()->monitors().front().area;
        return r.bottom - r.top;
    }
    case SM_XVIRTUALSCREEN: return virtual_screen().left;
    case SM_YVIRTUALSCREEN: return virtual_screen().top;
    case SM_CXVIRTUALSCREEN: { RECT r = virtual_screen(); return r.right - r.left; }
    case SM_CYVIRTUALSCREEN: { RECT r = virtual_screen(); return r.bottom - r.top; }
    case SM_CMONITORS: return static_cast<int>(helm::user::screen()->monitors().size());
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 16;
    case SM_CYCAPTION:
    case SM_CYMENU: return 19;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    default: return 0;
    }
}
