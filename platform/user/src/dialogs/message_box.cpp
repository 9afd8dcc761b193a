// MessageBox: a modal dialog built from a template of its own, with the
// buttons of the type's set, the text measured in the box's font and the
// icon of the type.

#include <algorithm>
#include <string>
#include <vector>

#include "common_dialogs/common_dialog.h"
#include "helm/kernel/error.h"
#include "helm/user/controls.h"
#include "helm/user/dialogs.h"
#include "helm/user/painting.h"
#include "template_writer.h"

namespace helm::user {

namespace {

// One row for each MB_TYPEMASK set, with its buttons in left-to-right order as id and label. The
// MB_DEFBUTTON index picks among them.
struct ButtonRow {
    UINT set;
    std::vector<std::pair<WORD, const char*>> buttons;
    // What Escape and the close box answer: 0 when they are ignored.
    int cancel;
};

// The abort/retry/ignore and yes/no rows have a cancel value of 0, so an IDCANCEL command does not
// end those boxes.
const ButtonRow button_rows[] = {
    {MB_OK, {{IDOK, "OK"}}, IDOK},
    {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
    {MB_ABORTRETRYIGNORE, {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}, 0},
    {MB_YESNOCANCEL, {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
    {MB_YESNO, {{IDYES, "&Yes"}, {IDNO, "&No"}}, 0},
    {MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
};

// The icons of the MB_ICON kinds, from the system's.
const struct {
    // This is matched against type & MB_ICONMASK exactly.
    UINT kind;
    LPCSTR icon;
} icon_rows[] = {
    {MB_ICONHAND, IDI_HAND},
    {MB_ICONQUESTION, IDI_QUESTION},
    {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
    {MB_ICONASTERISK, IDI_ASTERISK},
};

// Dialog units of the layout, as the classic box.
constexpr short margin = 7;
// The layout sizes below are in dialog units of the box's font.
constexpr short icon_size = 21;
constexpr short button_cx = 50;
constexpr short button_cy = 14;
constexpr short button_gap = 6;
constexpr short widest_text = 240;
constexpr WORD text_id = 0xFFFF;
// WM_INITDIALOG uses this id to find the icon static and give it its icon.
constexpr WORD icon_id = 20;
// The same face and size build the template's font and measure the text, so the measured size
// matches what the static draws.
constexpr char box_face[] = "MS Shell Dlg";
constexpr int box_points = 8;

// This state lives on MessageBox's stack for the whole modal run. It reaches box_proc through
// lParam and stays in DWLP_USER.
struct BoxState {
    const ButtonRow* row;
    WORD default_id;
    LPCSTR icon;  // null: none
};

INT_PTR CALLBACK box_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that common_dialog_message claims stop here, before the state is looked at.
    if (common_dialog_message(dialog, message))
        return TRUE;
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        // The pointer is stored so later messages find the state.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<BoxState*>(lParam);
        if (state->icon)
            SendDlgItemMessage(dialog, icon_id, STM_SETICON,
                               reinterpret_cast<WPARAM>(LoadIcon(nullptr, state->icon)), 0);
        // Over the window it speaks for, as Windows puts it.
        centre_window(dialog, GetWindow(dialog, GW_OWNER));
        SetFocus(GetDlgItem(dialog, state->default_id));
        // The result is FALSE because the focus was set on the default button here; TRUE would let
        // the dialog manager choose the focus instead.
        return FALSE;
    case WM_COMMAND: {
        if (!state || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        int id = LOWORD(wParam);
        bool offered = std::any_of(state->row->buttons.begin(), state->row->buttons.end(),
                                   [&](const auto& b) { return b.first == id; });
        // An IDCANCEL that no button offers, such as one sent on Escape, becomes the row's cancel
        // answer. For example, with MB_OK it becomes IDOK; with MB_YESNO it becomes 0, so nothing
        // ends but the command is still reported as handled.
        if (id == IDCANCEL && !offered)
            id = state->row->cancel;
        else if (!offered)
            return FALSE;
        if (id != 0)
            EndDialog(dialog, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// The text's size in dialog units as the box's static shows it: measured
// in the box's font, its own line breaks kept, longer lines wrapped at the
// widest the box grows to.
SIZE text_size(const std::string& text)
{
    // The result starts at a floor of two average characters wide and one line (8 units) high. The
    // DC exists only for the measuring.
    const SIZE units = dialog_base_units(box_face, box_points);
    SIZE out{2 * units.cx, 8};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return out;
    HGDIOBJ old = SelectObject(dc, dialog_font(box_face, box_points));
    // The widest width is turned into pixels as units × cx / 4. For example, if cx were 6, 240
    // units would be 360 pixels.
    RECT r{0, 0, widest_text * units.cx / 4, 0};
    // At most 64K characters are measured; the full text still goes into the template.
    DrawText(dc, text.c_str(), static_cast<int>(std::min<size_t>(text.size(), 64 * 1024)), &r,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Pixels to dialog units, rounded up so nothing is cut.
    out.cx = std::max<LONG>(out.cx, (r.right * 4 + units.cx - 1) / units.cx);
    out.cy = std::max<LONG>(out.cy, (r.bottom * 8 + units.cy - 1) / units.cy);
    return out;
}

// The seam is allocated once and never deleted, so it outlives static destruction at exit.
Seam<MessageBoxAnswer>& answer_seam()
{
    static auto* seam = new Seam<MessageBoxAnswer>();
    return *seam;
}

}  // namespace

// Once an answer is set, each later MessageBox returns the answer's result for the question
// without building any window.
void set_message_box_answer(MessageBoxAnswer answer)
{
    answer_seam().set(std::move(answer));
}

}  // namespace helm::user

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    using namespace helm::user;
    // The row is found by an exact match on type & MB_TYPEMASK. An unknown set fails with
    // ERROR_INVALID_PARAMETER and returns 0.
    const ButtonRow* row = nullptr;
    for (const ButtonRow& r : button_rows)
        if (r.set == (type & MB_TYPEMASK))
            row = &r;
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A null text becomes empty and a null caption becomes "Error".
    MessageBoxQuestion question{owner, text ? text : "", caption ? caption : "Error", type};
    if (auto answer = answer_seam().get())
        return answer(question);
    // When nobody_answers reports true, no window is built and the call fails.
    if (nobody_answers("message box", question.caption, question.text)) {
        SetLastError(ERROR_ACCESS_DENIED);  // no desktop to show it on
        return 0;
    }

    LPCSTR icon = nullptr;
    // Icon kinds that no row matches leave the box without an icon and with the text at the left
    // margin.
    for (const auto& r : icon_rows)
        if (r.kind == (type & MB_ICONMASK))
            icon = r.icon;
    const bool has_icon = icon != nullptr;
    const SIZE measured = text_size(question.text);
    const short text_x = has_icon ? margin + icon_size + margin : margin;
    // The text is clamped to 240 units wide and 1600 high, so the short casts cannot overflow.
    const short text_cx = static_cast<short>(std::min<LONG>(measured.cx, widest_text));
    const short text_cy = static_cast<short>(std::min<LONG>(measured.cy, 1600));
    const short n = static_cast<short>(row->buttons.size());
    // For example, three buttons span 3 × 50 + 2 × 6 = 162 units, so the client area is at least
    // 176 wide.
    const short row_cx = n * button_cx + (n - 1) * button_gap;
    const short client_cx = std::max<short>(text_x + text_cx + margin, row_cx + 2 * margin);
    const short body_cy = std::max<short>(text_cy, has_icon ? icon_size : 0);
    // From top to bottom: margin, body, margin, button row, margin. A one-line text with an icon
    // gives 7 + 21 + 7 + 14 + 7 = 56.
    const short client_cy = margin + body_cy + margin + button_cy + margin;

    // MB_DEFBUTTON2 (0x100) shifts to index 1. The index is clamped to the last button, so
    // MB_DEFBUTTON3 on MB_OK picks OK.
    size_t default_index = std::min<size_t>(((type & MB_DEFMASK) >> 8), row->buttons.size() - 1);
    BoxState state{row, row->buttons[default_index].first, icon};

    // The position is 0,0 because WM_INITDIALOG centres the box over its owner.
    TemplateWriter t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, client_cx,
                     client_cy, question.caption, box_face, box_points);
    if (has_icon)
        t.add(0x0082, SS_ICON | WS_VISIBLE, margin, margin, icon_size, icon_size, icon_id, "");
    // A text shorter than the icon is centred against it: one 8-unit line beside a 21-unit icon
    // drops by 6. WS_GROUP starts a group of its own ahead of the buttons.
    t.add(0x0082, SS_LEFT | SS_NOPREFIX | WS_GROUP | WS_VISIBLE, text_x,
          static_cast<short>(margin + (body_cy - text_cy) / 2), text_cx, text_cy, text_id, question.text);
    // The button row is centred across the client width.
    short x = static_cast<short>((client_cx - row_cx) / 2);
    const short y = margin + body_cy + margin;
    for (size_t i = 0; i < row->buttons.size(); ++i) {
        DWORD style = WS_TABSTOP | WS_VISIBLE | (i == default_index ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // The first button's WS_GROUP makes all the buttons one group, so the arrow keys move
        // between them.
        if (i == 0)
            style |= WS_GROUP;
        t.add(0x0080, style, x, y, button_cx, button_cy, row->buttons[i].first, row->buttons[i].second);
        x = static_cast<short>(x + button_cx + button_gap);
    }
    // A negative result, which signals failure, is returned as 0.
    INT_PTR result = DialogBoxIndirectParam(nullptr, t.get(), owner, box_proc, reinterpret_cast<LPARAM>(&state));
    return result < 0 ? 0 : static_cast<int>(result);
}

// No sound is made; the call always reports success.
int MessageBeep(UINT)
{
    return TRUE;
}
