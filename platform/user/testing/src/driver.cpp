// The operator test driver: actions through the input layer, the pump, and
// the message log.

#include "helm/user/testing/driver.h"

#include "helm/kernel/clock.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace helm::user::testing {

namespace {

// The message pump_until_idle is handing to a window now, so the log can
// tell a queued message from a sent one.
thread_local const MSG* t_dispatching = nullptr;

// One map for the process. The subclass procedure uses it to find the log of the window it is
// called for.
std::unordered_map<HWND, MessageLog*>& logs()
{
    static std::unordered_map<HWND, MessageLog*> map;
    return map;
}

POINT centre_of(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The key that makes a character through TranslateMessage, with whether
// Shift is needed; 0 when no key does.
BYTE key_of(char c, bool* shift)
{
    *shift = false;
    // Virtual keys for letters and digits equal the ASCII codes of capitals and digits.
    if (c >= 'a' && c <= 'z')
        return static_cast<BYTE>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
        *shift = true;
        return static_cast<BYTE>(c);
    }
    if (c >= '0' && c <= '9')
        return static_cast<BYTE>(c);
    // Only punctuation keys typed without Shift are listed. Every other character returns 0 and is
    // typed as a character.
    static constexpr struct {
        char c;
        BYTE key;
    } table[] = {
        {' ', VK_SPACE}, {'.', VK_OEM_PERIOD}, {'-', VK_OEM_MINUS}, {',', VK_OEM_COMMA},
        {'=', VK_OEM_PLUS}, {'+', VK_ADD}, {'*', VK_MULTIPLY}, {'/', VK_DIVIDE}, {'\b', VK_BACK},
        {'\r', VK_RETURN}, {'\t', VK_TAB}, {'\x1b', VK_ESCAPE},
    };
    for (const auto& row : table)
        if (row.c == c)
            return row.key;
    return 0;
}

}  // namespace

void pump_until_idle(int limit)
{
    MSG msg;
    // limit bounds the number of messages, not the time, so a window that keeps WM_PAINT pending
    // cannot stall the pump forever.
    for (int n = 0; n < limit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            // Not ours to take: the program's own loop ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // The previous value is saved and restored, so a pump nested inside a dispatched message
        // leaves the outer one marked.
        const MSG* outer = t_dispatching;
        t_dispatching = &msg;
        // IsWindow is checked first because a queued message may name a window that has since been
        // destroyed.
        HWND root = msg.hwnd && IsWindow(msg.hwnd) ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        // A control of a child dialog belongs to the dialog it sits in.
        if (!(root && is_dialog(root) && IsDialogMessage(root, &msg))) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        t_dispatching = outer;
    }
}

bool pump_until(const std::function<bool()>& done, int timeout_ms)
{
    const uint64_t end = GetTickCount64() + static_cast<uint64_t>(timeout_ms);
    for (;;) {
        pump_until_idle();
        if (done())
            return true;
        const uint64_t now = GetTickCount64();
        if (now >= end)
            return false;
        // Each wait lasts at most 50 ms, so done is checked again even when no message arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<uint64_t>(end - now, 50)),
                                  QS_ALLINPUT);
    }
}

void click_at(POINT screen_point)
{
    input::mouse_move(screen_point);
    // Press and release are pumped separately, so the press is handled before the release is
    // delivered.
    input::mouse_button(screen_point, input::Button::left, true);
    pump_until_idle();
    input::mouse_button(screen_point, input::Button::left, false);
    pump_until_idle();
}

void click(HWND window) { click_at(centre_of(window)); }

void drag(POINT from, POINT to, int steps, input::Button button)
{
    input::mouse_move(from);
    input::mouse_button(from, button, true);
    pump_until_idle();
    // The count is at least one, so the mouse still reaches `to` without a division by zero.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        // Integer interpolation: going from (0,0) to (10,5) in 4 steps visits (2,1), (5,2), (7,3)
        // and (10,5). The last step always lands exactly on `to`.
        input::mouse_move({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        pump_until_idle();
    }
    input::mouse_button(to, button, false);
    pump_until_idle();
}

void double_click_at(POINT screen_point)
{
    click_at(screen_point);
    click_at(screen_point);
}

void double_click(HWND window) { double_click_at(centre_of(window)); }

void press(BYTE virtual_key)
{
    input::key(virtual_key, true);
    pump_until_idle();
    input::key(virtual_key, false);
    pump_until_idle();
}

void press_with_shift(BYTE virtual_key)
{
    // Shift is pumped down first, so the key's messages see it held.
    input::key(VK_SHIFT, true);
    pump_until_idle();
    press(virtual_key);
    input::key(VK_SHIFT, false);
    pump_until_idle();
}

void press_enter() { press(VK_RETURN); }
void press_escape() { press(VK_ESCAPE); }
void press_tab() { press(VK_TAB); }
void press_shift_tab() { press_with_shift(VK_TAB); }

void type(std::string_view text)
{
    for (char c : text) {
        bool shift;
        BYTE key = key_of(c, &shift);
        if (!key) {
            // A character with no key is injected directly, bypassing TranslateMessage.
            input::character(c);
            pump_until_idle();
        } else if (shift) {
            press_with_shift(key);
        } else {
            press(key);
        }
    }
}

void focus(HWND window)
{
    SetFocus(window);
    pump_until_idle();
}

MessageLog::MessageLog(HWND window) : m_window(window)
{
    // The log is registered before the subclass is installed, so the first message the procedure
    // gets already finds it.
    logs()[window] = this;
    m_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageLog::proc)));
}

MessageLog::~MessageLog()
{
    auto& map = logs();
    auto it = map.find(m_window);
    // Only this log's own entry is erased; proc may already have removed it on WM_NCDESTROY.
    if (it != map.end() && it->second == this)
        map.erase(it);
    if (IsWindow(m_window) &&
        GetWindowLongPtr(m_window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MessageLog::proc))
        SetWindowLongPtr(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
}

LRESULT CALLBACK MessageLog::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& map = logs();
    auto it = map.find(window);
    // With no entry, the saved procedure is unknown, so DefWindowProc handles the message.
    if (it == map.end())
        return DefWindowProc(window, message, wParam, lParam);
    MessageLog* log = it->second;
    const MSG* d = t_dispatching;
    // A message counts as posted when its window and all its parameters match the message
    // pump_until_idle is dispatching.
    const bool posted = d && d->hwnd == window && d->message == message && d->wParam == wParam && d->lParam == lParam;
    log->m_messages.push_back({message, wParam, lParam, posted});
    // The previous procedure is read before the entry is erased on WM_NCDESTROY.
    WNDPROC previous = log->m_previous;
    if (message == WM_NCDESTROY)
        map.erase(it);
    return CallWindowProc(previous, window, message, wParam, lParam);
}

std::vector<UINT> MessageLog::only(std::initializer_list<UINT> wanted) const
{
    std::vector<UINT> out;
    for (const LoggedMessage& m : m_messages)
        if (std::find(wanted.begin(), wanted.end(), m.message) != wanted.end())
            out.push_back(m.message);
    return out;
}

std::vector<std::pair<int, int>> MessageLog::commands() const
{
    std::vector<std::pair<int, int>> out;
    for (const LoggedMessage& m : m_messages)
        if (m.message == WM_COMMAND)
            out.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
    return out;
}

std::string item_text(HWND dialog, int id)
{
    char text[1024] = {};
    // The 1024-byte buffer includes the terminator. It starts zeroed, so the result is empty if
    // nothing is written.
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

namespace {

struct AwaitedDialog {
    std::string caption;
    std::function<void(HWND)> act;
};
// One awaited dialog per thread, so a later when_dialog_shown on the same thread replaces an
// earlier one.
thread_local AwaitedDialog t_awaited;

void CALLBACK look_for_dialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    // An absent or hidden dialog leaves the timer running for its next tick.
    const HWND dialog = FindWindow("#32770", t_awaited.caption.c_str());
    if (!dialog || !IsWindowVisible(dialog))
        return;
    // The timer is killed and act moved out before the call, so act runs once and may start
    // another wait.
    KillTimer(nullptr, timer);
    auto act = std::move(t_awaited.act);
    act(dialog);
}

}  // namespace

void when_dialog_shown(std::string caption, std::function<void(HWND)> act)
{
    t_awaited = {std::move(caption), std::move(act)};
    // A thread timer with no window fires only while a loop on this thread dispatches WM_TIMER,
    // such as a modal dialog's own loop.
    SetTimer(nullptr, 0, 10, look_for_dialog);
}

}  // namespace helm::user::testing
