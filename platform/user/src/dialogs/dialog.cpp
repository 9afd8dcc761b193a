// The dialog manager: dialogs made from templates, the dialog class and
// DefDlgProc, the modal loop and EndDialog.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "dialog_internal.h"
#include "dialog_template.h"
#include "helm/kernel/error.h"
#include "helm/kernel/threads.h"
#include "helm/kernel/trace.h"
#include "helm/user/menus.h"
#include "helm/user/screen.h"
#include "windows/paint_internal.h"
#include "windows/window_table.h"

using namespace helm::user;

namespace {

// The atom and name that register_dialog_class gives the dialog class; the class is looked up
// afterwards through WC_DIALOG.
constexpr ATOM dialog_atom = 0x8002;
constexpr char dialog_class_name[] = "#32770";

// Guards g_states only; the state objects it hands out are used afterwards without this lock.
std::mutex g_states_mutex;
// Per-dialog state keyed by the window's table value rather than its HWND; entries are shared so a
// caller holding one keeps it alive after forget_dialog_state erases the entry.
std::unordered_map<uint32_t, std::shared_ptr<DialogState>> g_states;
// Atomic so set_class_id_item_host and the readers in create_class_id_item and WM_NCDESTROY need
// no lock; null means no host, and such items are left out.
std::atomic<const ClassIdItemHost*> g_class_id_host{nullptr};

// The standard control classes a template names by atom.
constexpr struct {
    // Atom of the standard class as it appears in a template item's class ordinal.
    WORD atom;
    // Registered class name that the atom is translated to before CreateWindowEx.
    const char* name;
} item_classes[] = {
    {0x0080, "Button"}, {0x0081, "Edit"}, {0x0082, "Static"},
    {0x0083, "ListBox"}, {0x0084, "ScrollBar"}, {0x0085, "ComboBox"},
};

// Windows' dialog manager gives edits and list boxes a sunken client edge
// in place of a plain border; a combo box draws its own sunken field.
void sunken_border(LPCSTR item_class, DWORD& style, DWORD& ex_style)
{
    // Atom class names cannot be compared by name, and a control without WS_BORDER keeps its style
    // untouched.
    if (IS_INTRESOURCE(item_class) || !(style & WS_BORDER))
        return;
    // Names match case-insensitively, so "edit" or "LISTBOX" from a template count too.
    const bool edge = equal_ascii_nocase(item_class, "Edit") || equal_ascii_nocase(item_class, "ListBox");
    if (!edge && !equal_ascii_nocase(item_class, "ComboBox"))
        return;
    // A combo box only loses WS_BORDER; edits and list boxes trade it for WS_EX_CLIENTEDGE below.
    style &= ~static_cast<DWORD>(WS_BORDER);
    if (edge)
        ex_style |= WS_EX_CLIENTEDGE;
}

// As MulDiv: rounded half away from zero.
LONG scale(LONG value, LONG numerator, LONG denominator)
{
    // The product is taken in 64 bits so large values times base units cannot overflow LONG.
    // Example: scale(10, 6, 4) gives 60, plus half 2 is 62, divided by 4 is 15; scale(-3, 6, 4)
    // gives -18, minus 2 is -20, divided by 4 is -5.
    long long product = static_cast<long long>(value) * numerator;
    // Half the denominator added before the truncating division is what rounds to nearest.
    long long half = denominator / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Runs once at static initialisation through g_dialog_class_registered.
void register_dialog_class()
{
    // DLGWINDOWEXTRA reserves the window longs that DWLP_DLGPROC and DWLP_MSGRESULT address.
    auto c = std::make_shared<WindowClass>();
    c->name = dialog_class_name;
    c->atom = dialog_atom;
    c->style = CS_DBLCLKS;
    c->proc = DefDlgProc;
    c->window_extra = DLGWINDOWEXTRA;
    WindowTable& t = window_table();
    std::lock_guard lock(t.mutex);
    // If a class for WC_DIALOG is already in the table, that one is kept and this one is dropped.
    if (!t.find_class(WC_DIALOG))
        t.classes.push_back(std::move(c));
}

// The dialog class is there from the layer's start, as a system class.
const bool g_dialog_class_registered = (register_dialog_class(), true);

// Messages whose DLGPROC answer is the result itself rather than
// DWLP_MSGRESULT.
bool answers_directly(UINT message)
{
    // For every other message DefDlgProc treats a nonzero DLGPROC return as "handled" and answers
    // with DWLP_MSGRESULT instead.
    switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case 0x0133:  // WM_CTLCOLOREDIT
    case 0x0134:  // WM_CTLCOLORLISTBOX
    case 0x0135:  // WM_CTLCOLORBTN
    case 0x0137:  // WM_CTLCOLORSCROLLBAR
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
        return true;
    default:
        return false;
    }
}

// Climbs parents while the window has WS_CHILD; returns the first non-child ancestor, or the last
// child whose parent is null, and null for null input.
HWND root_of(HWND window)
{
    HWND w = window;
    while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) {
        HWND parent = GetParent(w);
        if (!parent)
            break;
        w = parent;
    }
    return w;
}

// Without an owner the primary monitor is used; if GetMonitorInfo fails, the first monitor the
// screen reports is the fallback.
RECT work_area_for(HWND owner)
{
    HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfo(monitor, &info))
        return info.rcWork;
    return screen()->monitors().front().work_area;
}

// The saved focus is a table value, so a destroyed window converts to no usable handle; it is used
// only while still an enabled child, else the first tab stop gets the focus.
void restore_focus(HWND dialog, DialogState& state)
{
    HWND saved = state.saved_focus ? WindowTable::hwnd_of(state.saved_focus) : nullptr;
    if (saved && IsWindow(saved) && IsChild(dialog, saved) && IsWindowEnabled(saved)) {
        SetFocus(saved);
        update_default_look(dialog, saved);
        return;
    }
    if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE))
        set_dialog_focus(dialog, first);
}

// Focus outside the dialog is not recorded, so the previously saved child stays in place.
void save_focus(HWND dialog, DialogState& state)
{
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus))
        state.saved_focus = WindowTable::value_of(focus);
}

// Gives the owner back its input when a modal dialog ends.
void enable_owner(HWND dialog, DialogState& state) { state.owner.give_back(dialog); }

// `rect` is the item's place in the dialog's client pixels.
void create_class_id_item(HWND dialog, const DialogItem& item, const RECT& rect)
{
    // A missing host, a host without create, or a create that returns null all end in a trace
    // only; the dialog goes on without the item.
    const ClassIdItemHost* host = g_class_id_host.load();
    HWND control = nullptr;
    if (host && host->create)
        control = host->create(dialog, item.window_class.name.c_str(), rect, item.id, item.style | WS_CHILD,
                               item.ex_style | WS_EX_NOPARENTNOTIFY);
    if (!control)
        helm::kernel::trace("dialog: item %u of class %s left out\n", static_cast<unsigned>(item.id),
                            item.window_class.name.c_str());
}

// Creates the dialog window, its controls and runs WM_INITDIALOG. Null when
// the window or (without DS_NOFAILCREATE) a control could not be made.
HWND create_dialog(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    // A null owner is allowed; only a non-null handle that is not a window fails.
    if (owner && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Base units come from the template's font when it has one, else from the default font; they
    // scale every coordinate below.
    const SIZE units = t.has_font ? dialog_base_units(t.face.c_str(), t.points) : dialog_base_units(nullptr, 0);
    HFONT font = t.has_font ? dialog_font(t.face.c_str(), t.points) : nullptr;

    DWORD style = t.style;
    DWORD ex_style = t.ex_style;
    if (style & DS_MODALFRAME)
        ex_style |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) {
        // A dialog inside a dialog: no caption of its own, and its controls
        // join the parent's keyboard navigation.
        style &= ~(WS_CAPTION | WS_SYSMENU);
        ex_style |= WS_EX_CONTROLPARENT;
    }
    const bool child = (style & WS_CHILD) != 0;
    // A child dialog is parented to the owner itself; a top-level one to the owner's top-level
    // ancestor.
    HWND parent = child ? owner : (owner ? root_of(owner) : nullptr);
    // WS_CHILD without an owner has nothing to live in.
    if (child && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    // The template gives the client area; the frame goes around it.
    RECT rect{scale(t.x, units.cx, 4), scale(t.y, units.cy, 8), 0, 0};
    // Horizontal dialog units are quarters and vertical eighths of the base units: with units.cx
    // 8, a width of 100 becomes 200 pixels.
    rect.right = rect.left + scale(t.cx, units.cx, 4);
    rect.bottom = rect.top + scale(t.cy, units.cy, 8);
    // The menu flag makes room for the bar SetMenu adds after creation.
    AdjustWindowRectEx(&rect, style, t.menu.present, ex_style);
    LONG width = rect.right - rect.left;
    LONG height = rect.bottom - rect.top;
    POINT pos{rect.left, rect.top};
    // Centering uses the parent's client area for a child and the owner's monitor work area
    // otherwise. Example: area 0..1000 wide and width 400 put the left edge at 300.
    if (style & DS_CENTER) {
        RECT area{};
        if (child)
            GetClientRect(parent, &area);
        else
            area = work_area_for(owner);
        pos = {area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2};
    } else if (!child && owner && !(style & DS_ABSALIGN)) {
        ClientToScreen(owner, &pos);
    }
    // Clamping applies to top-level dialogs only; std::max is applied last, so a dialog wider than
    // the work area is pinned to its left or top edge. Example: right 1000, width 400, x 800
    // becomes 600.
    if (!child) {
        // A top-level dialog is kept on its monitor's work area.
        RECT area = work_area_for(owner);
        pos.x = std::max(area.left, std::min(pos.x, area.right - width));
        pos.y = std::max(area.top, std::min(pos.y, area.bottom - height));
    }

    // Keeps the class name's buffer alive until CreateWindowEx has used it.
    std::string class_storage;
    LPCSTR class_name = WC_DIALOG;
    if (t.window_class.present) {
        if (t.window_class.is_ordinal) {
            class_name = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(t.window_class.ordinal));
        } else {
            class_storage = t.window_class.name;
            class_name = class_storage.c_str();
        }
    }
    // Created hidden whatever the template says; showing waits until WM_INITDIALOG has run. The
    // param reaches creation messages as lpCreateParams.
    HWND dialog = CreateWindowEx(ex_style, class_name, t.title.c_str(), style & ~WS_VISIBLE, pos.x, pos.y, width, height,
                                 parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
    if (!dialog)
        return nullptr;
    // The template's menu is the dialog's bar; the frame was sized for it.
    if (t.menu.present)
        SetMenu(dialog, LoadMenu(instance, t.menu.is_ordinal ? MAKEINTRESOURCE(t.menu.ordinal) : t.menu.name.c_str()));
    // Creates the state entry for this window; it may already exist if DefDlgProc saw creation
    // messages.
    auto state = dialog_state(dialog);
    state->font = font;
    state->units = units;
    // While set, WM_ACTIVATE and WM_SETFOCUS do not move the focus, leaving the choice to
    // WM_INITDIALOG's answer.
    state->initializing = true;
    // Stored after CreateWindowEx, so messages sent during creation find no DLGPROC and go to the
    // default handling.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    // The owner is disabled before any item exists, so every failure path below must give it back
    // through enable_owner.
    if (modal && owner)
        state->owner.disable(owner);
    if (font)
        SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItem& item : t.items) {
        // Creating an earlier control may have destroyed the dialog through its messages.
        if (!IsWindow(dialog))
            return nullptr;
        std::string item_class_storage;
        LPCSTR item_class = nullptr;
        // Known atoms become class names; an unknown one is passed as an atom itself.
        if (item.window_class.is_ordinal) {
            for (const auto& row : item_classes)
                if (row.atom == item.window_class.ordinal)
                    item_class = row.name;
            if (!item_class)
                item_class = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(item.window_class.ordinal));
        } else {
            item_class_storage = item.window_class.name;
            item_class = item_class_storage.c_str();
        }
        // A title given as an ordinal (an icon or bitmap resource of a
        // static) reaches the control as 0xFF and the id's two bytes.
        std::string text = item.title.name;
        if (item.title.is_ordinal) {
            text.assign({static_cast<char>(0xFF), static_cast<char>(item.title.ordinal & 0xFF),
                         static_cast<char>(item.title.ordinal >> 8)});
        }
        // Despite the RECT type, right and bottom here hold the scaled width and height, as
        // CreateWindowEx takes them.
        const RECT r{scale(item.x, units.cx, 4), scale(item.y, units.cy, 8), scale(item.cx, units.cx, 4),
                     scale(item.cy, units.cy, 8)};
        if (!item.window_class.is_ordinal && item.window_class.name.starts_with('{')) {
            // A control of the component layer, which chooses its own
            // fonts: one that cannot be made is left out, and the dialog
            // runs without it.
            create_class_id_item(dialog, item, RECT{r.left, r.top, r.left + r.right, r.top + r.bottom});
            continue;
        }
        // Empty creation data is passed as null rather than a pointer to nothing.
        LPVOID data = item.creation_data.empty() ? nullptr : const_cast<std::byte*>(item.creation_data.data());
        DWORD style = item.style | WS_CHILD;
        DWORD ex_style = item.ex_style | WS_EX_NOPARENTNOTIFY;
        // Adjusts the local copies only; the template item is not changed.
        sunken_border(item_class, style, ex_style);
        HWND control = CreateWindowEx(ex_style, item_class, text.c_str(), style, r.left, r.top, r.right, r.bottom, dialog,
                                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(item.id)), instance, data);
        if (!control) {
            // With DS_NOFAILCREATE a control that fails is skipped and the dialog goes on without
            // it.
            if (t.style & DS_NOFAILCREATE)
                continue;
            // Re-enables the owner before destroying, so a failed modal dialog does not leave it
            // disabled.
            enable_owner(dialog, *state);
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font)
            SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The first control reporting DLGC_DEFPUSHBUTTON becomes the default id unless one was
        // already set, for instance by DM_SETDEFID during creation.
        if (!state->has_default_id && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            state->default_id = static_cast<WORD>(item.id);
            state->has_default_id = true;
        }
    }

    // The first tab stop is WM_INITDIALOG's wParam, as the DLGPROC expects.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT wants_focus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The DLGPROC may destroy the dialog in WM_INITDIALOG; the caller then gets null.
    if (!IsWindow(dialog))
        return nullptr;
    // A dialog inside another leaves the focus where its host has it. The
    // activation the focus brings does not move it again meanwhile.
    if (wants_focus && !child && !state->ended) {
        // Looked up again because WM_INITDIALOG may have added, removed or disabled controls.
        first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (first && IsWindow(first))
            set_dialog_focus(dialog, first);
    }
    state->initializing = false;
    // The template's WS_VISIBLE is honoured here since the window was created without it; a dialog
    // ended during initialisation stays hidden.
    if ((t.style & WS_VISIBLE) && !state->ended && IsWindow(dialog)) {
        // A child is shown without activation so the host keeps its active state.
        ShowWindow(dialog, child ? SW_SHOWNA : SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

// Returns -1 when the window has no dialog state; otherwise the value EndDialog stored.
INT_PTR run_modal(HWND dialog)
{
    auto state = find_dialog_state(dialog);
    if (!state)
        return -1;
    // A template without WS_VISIBLE is shown here, unless EndDialog already ran.
    if (!state->ended && !IsWindowVisible(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    MSG msg;
    // The loop ends on EndDialog's flag; its posted WM_NULL makes GetMessage return so the flag is
    // seen.
    while (!state->ended && IsWindow(dialog)) {
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        // WM_QUIT ends the modal loop and is posted again so the application's own loop also
        // receives it.
        if (got == 0) {
            // The quit request belongs to the loop outside: pass it on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A GetMessage error leaves the loop with whatever result the state holds.
        if (got == -1)
            break;
        // IsDialogMessage handles Tab, arrows, Enter and Escape for the dialog before ordinary
        // dispatch.
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The local shared pointer keeps the state alive through forget_dialog_state in WM_NCDESTROY,
    // so the result can be read either side of DestroyWindow.
    const INT_PTR result = state->result;
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

// A template by pointer alone: read as far as its fields say.
bool parse_indirect(LPCDLGTEMPLATE dialogTemplate, DialogTemplate* out)
{
    // Parsing stops at max_template_bytes, since a pointer carries no length.
    if (!dialogTemplate || !parse_dialog_template(dialogTemplate, max_template_bytes, out)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

}  // namespace

namespace helm::user {

std::shared_ptr<DialogState> dialog_state(HWND dialog)
{
    // No state is created for a handle that is not a window.
    if (!IsWindow(dialog))
        return nullptr;
    std::lock_guard lock(g_states_mutex);
    // operator[] inserts an empty entry on the first call, which the next lines fill.
    auto& state = g_states[WindowTable::value_of(dialog)];
    if (!state) {
        state = std::make_shared<DialogState>();
        // Default units until create_dialog stores those of the template's font.
        state->units = dialog_base_units(nullptr, 0);
    }
    return state;
}

// Unlike dialog_state, never creates an entry.
std::shared_ptr<DialogState> find_dialog_state(HWND dialog)
{
    std::lock_guard lock(g_states_mutex);
    auto it = g_states.find(WindowTable::value_of(dialog));
    return it == g_states.end() ? nullptr : it->second;
}

bool is_dialog(HWND window) { return IsWindow(window) && find_dialog_state(window) != nullptr; }

// Later lookups return null, but holders of the shared state keep it alive.
void forget_dialog_state(HWND dialog)
{
    std::lock_guard lock(g_states_mutex);
    g_states.erase(WindowTable::value_of(dialog));
}

// Null is accepted and turns class-id items off.
void set_class_id_item_host(const ClassIdItemHost* host) { g_class_id_host.store(host); }

void ModalOwner::disable(HWND owner)
{
    HWND top = root_of(owner);
    // Does nothing if already holding an owner, or if the top-level owner is already disabled; so
    // a nested modal dialog never re-enables an owner another dialog disabled.
    if (m_owner || !top || !IsWindowEnabled(top))
        return;
    // Disabling takes the focus away: where it was is kept, by a dialog
    // owner for its own activation, here for any other.
    if (auto owner_state = find_dialog_state(top)) {
        save_focus(top, *owner_state);
    } else {
        HWND focus = GetFocus();
        m_focus = focus && (focus == top || IsChild(top, focus)) ? WindowTable::value_of(focus) : 0;
    }
    // Kept as a table value so give_back can tell whether the window still exists.
    m_owner = WindowTable::value_of(top);
    EnableWindow(top, FALSE);
}

void ModalOwner::give_back(HWND modal)
{
    if (!m_owner)
        return;
    // Both fields are cleared first, so the second call from EndDialog and WM_NCDESTROY does
    // nothing.
    HWND owner = WindowTable::hwnd_of(std::exchange(m_owner, 0));
    HWND focus = m_focus ? WindowTable::hwnd_of(std::exchange(m_focus, 0)) : nullptr;
    if (!IsWindow(owner))
        return;
    EnableWindow(owner, TRUE);
    // The owner is activated only if the modal window was active or nothing is, so activation
    // elsewhere is not taken away.
    if (GetActiveWindow() == modal || !GetActiveWindow())
        SetActiveWindow(owner);
    // The focus goes back only if the owner really became active and the saved window is still its
    // visible, enabled child.
    if (focus && GetActiveWindow() == owner && IsWindow(focus) && (focus == owner || IsChild(owner, focus)) &&
        IsWindowVisible(focus) && IsWindowEnabled(focus))
        SetFocus(focus);
}

// Null when no owner is held or after give_back.
HWND ModalOwner::window() const { return m_owner ? WindowTable::hwnd_of(m_owner) : nullptr; }

void centre_window(HWND window, HWND over)
{
    RECT own{};
    if (!GetWindowRect(window, &own))
        return;
    const SIZE size{own.right - own.left, own.bottom - own.top};
    POINT at{};
    // A child is centred in its parent's client area without clamping.
    if (GetWindowLong(window, GWL_STYLE) & WS_CHILD) {
        RECT area{};
        GetClientRect(GetParent(window), &area);
        at = {(area.right - size.cx) / 2, (area.bottom - size.cy) / 2};
    } else {
        // An invisible or minimised 'over' is ignored and the window's own work area is used
        // instead.
        const bool on_owner = over && IsWindowVisible(over) && !IsIconic(over);
        RECT area{};
        if (on_owner)
            GetWindowRect(over, &area);
        const RECT work = work_area_for(on_owner ? over : window);
        if (!on_owner)
            area = work;
        at = {area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 2};
        // Clamped to the work area with std::max last, so an oversized window keeps its left and
        // top edges visible.
        at.x = std::max(work.left, std::min(at.x, work.right - size.cx));
        at.y = std::max(work.top, std::min(at.y, work.bottom - size.cy));
    }
    // Moves only: size, z-order and activation stay as they are.
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads a dialog template resource; defined with the resource runtime.
bool load_dialog_resource(HINSTANCE instance, LPCSTR name, DialogTemplate* out);

}  // namespace helm::user

// Modeless: the dialog is returned and the caller's message loop drives it.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM param)
{
    DialogTemplate t;
    if (!parse_indirect(dialogTemplate, &t))
        return nullptr;
    return create_dialog(instance, t, parent, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplate t;
    // A template that cannot be loaded returns null without creating anything.
    if (!load_dialog_resource(instance, templateName, &t))
        return nullptr;
    return create_dialog(instance, t, parent, proc, param, false);
}

// Modal: creation plus the loop of run_modal; -1 on any failure.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM param)
{
    DialogTemplate t;
    if (!parse_indirect(dialogTemplate, &t))
        return -1;
    HWND dialog = create_dialog(instance, t, parent, proc, param, true);
    return dialog ? run_modal(dialog) : -1;
}

// As DialogBoxIndirectParam, with the template read from a resource.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    DialogTemplate t;
    if (!load_dialog_resource(instance, templateName, &t))
        return -1;
    HWND dialog = create_dialog(instance, t, parent, proc, param, true);
    return dialog ? run_modal(dialog) : -1;
}

// Only records the result and hides; the window is destroyed later by run_modal, not here.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto state = find_dialog_state(dialog);
    if (!state || !IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->result = result;
    // run_modal checks this flag, and create_dialog uses it to skip focus and showing after an
    // early end.
    state->ended = true;
    // The owner is re-enabled before hiding so it can take activation back.
    enable_owner(dialog, *state);
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Wakes a modal loop waiting in GetMessage.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// Any window using this procedure gets dialog state on its first message, through dialog_state.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto state = dialog_state(dialog);
    if (!state)
        return 0;
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC))) {
        // Reset so a DLGPROC that handles a message without setting a result answers 0.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        // The DLGPROC may destroy the dialog; its return is then passed on untouched.
        if (!IsWindow(dialog))
            return handled;
        if (handled)
            return answers_directly(message) ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Returning 1 tells the caller the background is erased.
        erase_dialog_background(dialog, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_SETFONT:
        // Only records the font; controls are not sent it.
        state->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_SHOWWINDOW:
        // Hiding saves the focused child so the next activation can restore it.
        if (!wParam)
            save_focus(dialog, *state);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        // Deactivation saves the focus and activation restores it, except during initialisation.
        if (LOWORD(wParam) == WA_INACTIVE)
            save_focus(dialog, *state);
        else if (!state->initializing)
            restore_focus(dialog, *state);
        return 0;
    case WM_SETFOCUS:
        if (!state->initializing)
            restore_focus(dialog, *state);
        return 0;
    case DM_SETDEFID:
        // Stores the id without checking that a control has it; update_default_look then redraws
        // the buttons.
        state->default_id = static_cast<WORD>(wParam);
        state->has_default_id = true;
        update_default_look(dialog, GetFocus());
        return TRUE;
    case DM_GETDEFID: {
        // An explicit id wins; otherwise the first child in z-order claiming DLGC_DEFPUSHBUTTON is
        // reported, and 0 means none.
        if (state->has_default_id)
            return MAKELRESULT(state->default_id, DC_HASDEFID);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
                return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero LOWORD(lParam) means wParam is the control itself; otherwise nonzero wParam
        // steps backwards.
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsWindow(target))
            set_dialog_focus(dialog, target);
        return 0;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // A dialog without an IDCANCEL control still gets the command, with a null control handle;
        // a disabled cancel button blocks it.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, notify_clicked), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NCDESTROY: {
        // Owner first, then the state entry, then the host, whose controls outlive the item
        // windows that are gone by now.
        enable_owner(dialog, *state);
        forget_dialog_state(dialog);
        // Every item window is gone by now: the controls made for them go.
        const ClassIdItemHost* host = g_class_id_host.load();
        if (host && host->dialog_destroyed)
            host->dialog_destroyed(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    auto state = find_dialog_state(dialog);
    if (!state || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Same rounding as create_dialog: with units.cx 6, a left of 10 becomes 15.
    rect->left = scale(rect->left, state->units.cx, 4);
    rect->right = scale(rect->right, state->units.cx, 4);
    rect->top = scale(rect->top, state->units.cy, 8);
    rect->bottom = scale(rect->bottom, state->units.cy, 8);
    return TRUE;
}
