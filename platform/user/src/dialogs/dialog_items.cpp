// The dialog item helpers: text, numbers and check marks of a dialog's
// controls by id, and GetAncestor.

#include <cstdio>
#include <cstring>

#include "dialog_internal.h"
#include "helm/kernel/error.h"
#include "windows/window_table.h"

using namespace helm::user;

namespace {

// The longest text GetDlgItemInt reads as a number ("-2147483648" and
// surrounding spaces fit easily).
constexpr int max_number_text = 64;

}  // namespace

// The result is 0 both when no control has the id and when the control itself answers 0, so the
// result cannot tell the two apart.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

// The buffer is emptied first, so a missing id still leaves an empty string rather than stale
// text. A null buffer or a size of 0 is left untouched.
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowText(item, buffer, size)) : 0;
}

// isSigned only changes how the bits are printed: 0xFFFFFFFF becomes "-1" when signed and
// "4294967295" when unsigned. Sixteen chars hold the longest result, "-2147483648", with its
// terminator.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

// The text must be leading spaces, a '-' only when signed, at least one digit, then only trailing
// spaces. Any other text returns 0 with *translated left FALSE. For example, " -12 " read signed
// gives 0xFFFFFFF4 and TRUE, while "-12" read unsigned fails at the '-'.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    // Too-long text is refused before it is read, so it is never cut short into a different
    // number.
    if (!item || GetWindowTextLength(item) >= max_number_text)
        return 0;
    char text[max_number_text];
    GetWindowText(item, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // The value is checked after each digit, so it never exceeds about ten times 2^32 and
        // cannot wrap the 64-bit accumulator.
        if (value > 0xFFFFFFFFull)
            return 0;  // out of range: not translated
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    // A negative magnitude may reach 0x80000000, which allows -2147483648, while a positive one
    // stops at 0x7FFFFFFF. So "2147483648" read signed is refused.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated)
        *translated = TRUE;
    // Negating in 64 bits and then narrowing gives two's-complement bits: a magnitude of 12
    // returns 0xFFFFFFF4.
    return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item)
        return FALSE;
    SendMessage(item, button_setcheck, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessage(item, button_getcheck, 0, 0)) : 0;
}

// Only direct children are visited, in Z order. Each child whose id is in the inclusive range is
// sent a check or uncheck, whatever its class. A checkId outside the range unchecks them all, and
// the result is TRUE even when nothing matched.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    if (!IsWindow(dialog))
        return FALSE;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        if (id >= firstId && id <= lastId)
            SendMessage(c, button_setcheck, id == checkId ? 1 : 0, 0);
    }
    return TRUE;
}

// For a top-level window, GA_PARENT gives the desktop, not the owner. GA_ROOT climbs parents while
// WS_CHILD is set, and GA_ROOTOWNER then follows owners to the end of the chain.
HWND GetAncestor(HWND window, UINT flags)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto is_child = [](HWND w) { return (GetWindowLong(w, GWL_STYLE) & WS_CHILD) != 0; };
    switch (flags) {
    case GA_PARENT:
        return is_child(window) ? GetParent(window) : GetDesktopWindow();
    case GA_ROOT:
    case GA_ROOTOWNER: {
        HWND w = window;
        // The climb stops at a window without WS_CHILD or without a parent, so a child with no
        // parent is its own root.
        for (HWND parent; is_child(w) && (parent = GetParent(w));)
            w = parent;
        if (flags == GA_ROOTOWNER)
            for (HWND owner = GetWindow(w, GW_OWNER); owner; owner = GetWindow(w, GW_OWNER))
                w = owner;
        return w;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}
