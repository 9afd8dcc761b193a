/*
 * Moves values between dialog controls and member variables in both directions, with
 * m_bSaveAndValidate choosing the direction: set, controls are read, parsed and validated; clear,
 * values are written into the controls. Each DDX routine first calls PrepareCtrl or
 * PrepareEditCtrl, which records the control so that a later Fail can focus it and, for edits,
 * select its text. Any failure ends the exchange by throwing DataExchangeFailure, after a message
 * box for bad input or a trace for a missing control. DDV routines check only when saving, except
 * DDV_MaxChars, which limits the edit prepared just before it, so each DDV call must follow its
 * DDX call.
 */
#include "helm/afx/CDataExchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "helm/afx/CWnd.h"
#include "helm/afx/message_box.h"
#include "helm/com/hosting.h"
#include "helm/kernel/trace.h"
#include "helm/user/controls.h"

// The class library's own prompts.
namespace {

// One prompt per parser kind, shown by fail_with before the exchange is abandoned.
constexpr const char* prompt_int = "Please enter an integer.";
constexpr const char* prompt_uint = "Please enter a positive integer.";
constexpr const char* prompt_real = "Please enter a number.";

// An explicit set, so the result does not depend on the C locale.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The text holds only the number, with blanks around it.
bool only_blanks(const char* rest)
{
    while (is_blank(*rest))
        ++rest;
    return *rest == 0;
}

// Skips leading blanks and parses base 10. It fails on empty or blank text, no digits, overflow of
// long long, trailing non-blanks or a result outside [minimum, maximum]. For example, " 42 " gives
// 42, while "42x" and "" fail. On failure value is left untouched.
bool parse_signed(const char* text, long long minimum, long long maximum, long long& value)
{
    while (is_blank(*text))
        ++text;
    if (!*text)
        return false;
    // strtoll sets errno only on error, so a stale ERANGE left by earlier code would reject valid
    // input.
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || !only_blanks(end) || parsed < minimum || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Same rules as parse_signed with only an upper bound; for example, "300" fails when maximum is
// UCHAR_MAX.
bool parse_unsigned(const char* text, unsigned long long maximum, unsigned long long& value)
{
    while (is_blank(*text))
        ++text;
    // A minus sign is no positive integer, whatever strtoull makes of it.
    if (!*text || *text == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(text, &end, 10);
    if (end == text || errno == ERANGE || !only_blanks(end) || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// strtod also accepts forms such as "inf", "nan" and "1e400"; isfinite rejects all of them, the
// last because it overflows to HUGE_VAL. errno is not consulted, so an underflowing text such as
// "1e-400" is accepted as whatever strtod returns.
bool parse_real(const char* text, double& value)
{
    while (is_blank(*text))
        ++text;
    if (!*text)
        return false;
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    if (end == text || !only_blanks(end) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The buffer is sized from the reported length; the count passed is one larger to leave room for
// the terminator. An empty control yields an empty string.
CString window_text(HWND window)
{
    CString text;
    int length = GetWindowTextLength(window);
    GetWindowText(window, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
    return text;
}

// Fail always throws, so no statement after a call to fail_with runs; callers rely on this to skip
// assigning a bad value.
void fail_with(CDataExchange* dx, const char* prompt)
{
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
}

// Example: for a short field, "40000" exceeds SHRT_MAX, so prompt_int is shown, focus goes to the
// edit and value keeps its old contents. The 32-character buffer holds any long long, which needs
// at most 20 characters plus a terminator.
template <class T>
void exchange_signed(CDataExchange* dx, int id, T& value, long long minimum, long long maximum)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!parse_signed(window_text(control), minimum, maximum, parsed))
            fail_with(dx, prompt_int);
        // Always in range for T, because parse_signed checked the bounds and a failure threw
        // before this line.
        value = static_cast<T>(parsed);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
        SetWindowText(control, text);
    }
}

// Same flow as exchange_signed, with parse_unsigned rejecting a leading minus and any value above
// maximum.
template <class T>
void exchange_unsigned(CDataExchange* dx, int id, T& value, unsigned long long maximum)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        unsigned long long parsed = 0;
        if (!parse_unsigned(window_text(control), maximum, parsed))
            fail_with(dx, prompt_uint);
        value = static_cast<T>(parsed);
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
        SetWindowText(control, text);
    }
}

// On load, %g prints at most digits significant digits: DBL_DIG for double, FLT_DIG for float. For
// example, 0.1f shows as "0.1" rather than its full binary expansion.
template <class T>
void exchange_real(CDataExchange* dx, int id, T& value, int digits)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate) {
        double parsed = 0;
        if (!parse_real(window_text(control), parsed))
            fail_with(dx, prompt_real);
        value = static_cast<T>(parsed);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        SetWindowText(control, text);
    }
}

// Does nothing when loading. The bounds are passed to Format as T, so each caller pairs T with a
// matching format. For example, DDV_MinMaxInt with 0..100 and a value of 150 shows "Please enter
// an integer between 0 and 100."
template <class T>
void check_range(CDataExchange* dx, T value, T minimum, T maximum, const char* format)
{
    if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    CString prompt;
    prompt.Format(format, minimum, maximum);
    fail_with(dx, prompt);
}

// Asks the control itself through WM_GETDLGCODE, so any control that reports the radio code is
// counted, whatever its class.
bool is_radio(HWND control)
{
    return (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

// Returns an empty string when the index is CB_ERR or out of range, since the length query then
// returns a negative value, or when the entry is empty.
CString combo_entry(HWND combo, int index)
{
    CString text;
    LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return text;
    LPSTR buffer = text.GetBufferSetLength(static_cast<int>(length));
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer();
    return text;
}

CString list_entry(HWND list, int index)
{
    CString text;
    LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return text;
    LPSTR buffer = text.GetBufferSetLength(static_cast<int>(length));
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    text.ReleaseBuffer();
    return text;
}

// The low two style bits select the combo kind, so the whole field is compared rather than a
// single flag.
bool is_drop_down_list(HWND combo)
{
    return (GetWindowLong(combo, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
}

// When saving, it takes the selected entry's text, or the edit text when nothing is selected. When
// loading, an empty value passes CB_ERR to CB_SETCURSEL and clears the selection. Otherwise find,
// a prefix or exact search from the start, picks the entry.
void combo_string(CDataExchange* dx, int id, CString& value, UINT find)
{
    HWND combo = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT index = SendMessage(combo, CB_GETCURSEL, 0, 0);
        value = index != CB_ERR ? combo_entry(combo, static_cast<int>(index)) : window_text(combo);
        return;
    }
    LRESULT index = value.IsEmpty() ? CB_ERR
                                    : SendMessage(combo, find, static_cast<WPARAM>(-1),
                                                  reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // A drop-down combo shows the text even when no entry holds it.
    if (!is_drop_down_list(combo) && (index == CB_ERR || find == CB_FINDSTRING))
        SetWindowText(combo, value);
}

}  // namespace

// A missing id is a programming error, so it is traced and thrown without a message box. Clearing
// the edit flag here stops Fail from sending EM_SETSEL to a non-edit control.
HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) {
        helm::kernel::trace("dialog data: no control %d in the dialog\n", id);
        throw helm::afx::DataExchangeFailure{};
    }
    m_idLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

// Marks the control as an edit, so that Fail selects its text and DDV_MaxChars applies its limit.
HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

// Focus moves only while saving, because loading errors have no user input to correct. EM_SETSEL
// with 0 and -1 selects all the text. Fail always throws.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_idLastControl) {
        SetFocus(m_idLastControl);
        if (m_bEditLastControl)
            SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
    }
    throw helm::afx::DataExchangeFailure{};
}

// An object that already has a window returns at once, so repeated UpdateData calls never subclass
// it twice. A missing id without a missing-control record reaches PrepareCtrl, which throws.
void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    // An item whose ActiveX control could not be made: the object stays
    // unbound and the dialog runs without it.
    if (!GetDlgItem(dx->m_pDlgWnd->m_hWnd, id) && helm::com::is_missing_control(dx->m_pDlgWnd->m_hWnd, id)) {
        helm::kernel::trace("dialog data: control %d was left out of the dialog\n", id);
        return;
    }
    HWND window = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(window)) {
        helm::kernel::trace("dialog data: control %d is bound to another object\n", id);
        throw helm::afx::DataExchangeFailure{};
    }
}

// Text is copied as is, with no validation; length checks belong to DDV_MaxChars.
void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = window_text(control);
    else
        SetWindowText(control, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    exchange_signed(dx, id, value, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* dx, int id, short& value)
{
    exchange_signed(dx, id, value, SHRT_MIN, SHRT_MAX);
}

// Accepts only the int range, so the parsed value fits whether long is 32 or 64 bits.
void DDX_Text(CDataExchange* dx, int id, long& value)
{
    exchange_signed(dx, id, value, INT_MIN, INT_MAX);
}

// Bounded by UINT_MAX, whatever the width of unsigned long.
void DDX_Text(CDataExchange* dx, int id, unsigned long& value)
{
    exchange_unsigned(dx, id, value, UINT_MAX);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    exchange_unsigned(dx, id, value, UINT_MAX);
}

void DDX_Text(CDataExchange* dx, int id, BYTE& value)
{
    exchange_unsigned(dx, id, value, UCHAR_MAX);
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    exchange_real(dx, id, value, DBL_DIG);
}

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    exchange_real(dx, id, value, FLT_DIG);
}

// On load, only 0, 1 and 2 (unchecked, checked, indeterminate) are sent; any other value, such as
// 5, shows as unchecked.
void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(SendMessage(control, BM_GETCHECK, 0, 0));
    else
        SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value >= 0 && value <= 2 ? value : 0), 0);
}

// Walks the first control and its following siblings until the next control with WS_GROUP,
// counting only radio buttons. When saving, the index of the first checked one is taken, or -1 if
// none is checked; with three radios and the second checked, the result is 1. When loading, the
// radio at value is checked and the rest unchecked, so -1 unchecks them all.
void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND control = first; control; control = GetWindow(control, GW_HWNDNEXT)) {
        // The first control is exempt because it usually carries WS_GROUP itself as the group's
        // start.
        if (control != first && (GetWindowLong(control, GWL_STYLE) & WS_GROUP))
            break;
        if (!is_radio(control))
            continue;
        if (dx->m_bSaveAndValidate) {
            if (SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1)
                value = index;
        } else {
            SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

// No selection reads as CB_ERR, which is -1, and loading -1 clears the selection.
void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND combo = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
    else
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    combo_string(dx, id, value, CB_FINDSTRING);
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value)
{
    combo_string(dx, id, value, CB_FINDSTRINGEXACT);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    HWND list = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    else
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Saving with no selection gives an empty string. Loading an empty value clears the selection;
// otherwise LB_SELECTSTRING selects the first entry that begins with value, searching from the
// start.
void DDX_LBString(CDataExchange* dx, int id, CString& value)
{
    HWND list = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT index = SendMessage(list, LB_GETCURSEL, 0, 0);
        value = index != LB_ERR ? list_entry(list, static_cast<int>(index)) : CString();
    } else if (value.IsEmpty()) {
        SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    } else {
        SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    }
}

// When loading, it only sets the edit limit, and only if the last prepared control was an edit, so
// the call must directly follow its DDX_Text. When saving, with a count of 5, "abcdef" fails.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int count)
{
    if (!dx->m_bSaveAndValidate) {
        if (dx->m_idLastControl && dx->m_bEditLastControl)
            SendMessage(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
        return;
    }
    if (value.GetLength() > count) {
        CString prompt;
        prompt.Format("Enter no more than %d characters.", count);
        fail_with(dx, prompt);
    }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum)
{
    check_range(dx, value, minimum, maximum, "Please enter an integer between %d and %d.");
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum)
{
    check_range(dx, value, minimum, maximum, "Please enter an integer between %u and %u.");
}

void DDV_MinMaxLong(CDataExchange* dx, LONG value, LONG minimum, LONG maximum)
{
    check_range(dx, value, minimum, maximum, "Please enter an integer between %ld and %ld.");
}

void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minimum, DWORD maximum)
{
    check_range(dx, value, minimum, maximum, "Please enter an integer between %lu and %lu.");
}

void DDV_MinMaxShort(CDataExchange* dx, short value, short minimum, short maximum)
{
    // Compared and formatted as int to match the %d format.
    check_range<int>(dx, value, minimum, maximum, "Please enter an integer between %d and %d.");
}

void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minimum, BYTE maximum)
{
    check_range<int>(dx, value, minimum, maximum, "Please enter an integer between %d and %d.");
}

void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minimum, double maximum)
{
    check_range(dx, value, minimum, maximum, "Please enter a number between %g and %g.");
}

void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minimum, float maximum)
{
    // Widened to double to match the %g format.
    check_range<double>(dx, value, minimum, maximum, "Please enter a number between %g and %g.");
}
