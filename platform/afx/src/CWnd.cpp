/*
 * Binds window objects to system windows and routes their messages. A per-thread permanent map
 * ties each bound handle to its object, while FromHandle hands out short-lived wrappers kept in a
 * temporary map until DeleteTempMap. CreateEx marks the object as the one being created, so
 * AfxWndProc can bind it at the window's first creation message; windows whose class has its own
 * procedure are subclassed after creation instead. Each message for a bound window passes through
 * AfxCallWndProc, which records it for Default, then to WindowProc and OnWndMsg, which search the
 * message maps before falling back to the previous or system procedure. Child notifications are
 * offered first to the child's own object, and at WM_NCDESTROY the object is detached, with
 * PostNcDestroy called last.
 */
#include "helm/afx/CWnd.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "helm/afx/CDataExchange.h"
#include "helm/afx/CDC.h"
#include "helm/afx/CMenu.h"
#include "helm/afx/module_state.h"
#include "helm/user/dialogs.h"
#include "control_container.h"
#include "thread_state.h"

using helm::afx::thread_state;

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(Placeholder{}, HWND_TOP);
// Each of these constants carries one of the special z-order handles. Passing one as insertAfter
// to SetWindowPos, which forwards its m_hWnd, places the window at that position.
const CWnd CWnd::wndBottom(Placeholder{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(Placeholder{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(Placeholder{}, HWND_NOTOPMOST);

// Only these four window messages have base handlers in the map. The WM_CTLCOLOR entry stands for
// every WM_CTLCOLOR* message, which OnWndMsg maps onto it.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
    ON_WM_CTLCOLOR()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

namespace {

// Offers a notification a child sent to its object, if it has one.
BOOL reflect(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only a child with a permanent object can take the message, because a temporary wrapper has
    // no handlers of its own.
    CWnd* window = CWnd::FromHandlePermanent(child);
    if (!window)
        return FALSE;
    // Callers that don't want the result pass null, and the child still gets a place to write it.
    LRESULT ignored = 0;
    return window->OnChildNotify(message, wParam, lParam, result ? result : &ignored);
}

bool is_ctlcolor(UINT message)
{
    // The WM_CTLCOLOR* messages lie in one contiguous range, from the message-box kind to the
    // static kind.
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

HWND parent_or_owner(HWND window)
{
    // A child window climbs to its parent, and a top-level window climbs to its owner, which may
    // be null.
    if (GetWindowLong(window, GWL_STYLE) & WS_CHILD)
        return ::GetParent(window);
    return ::GetWindow(window, GW_OWNER);
}

}  // namespace

// ---------------------------------------------------------------------------
// The handle maps.

CWnd::~CWnd()
{
    // Temporary wrappers and unbound objects never destroy a window.
    if (!m_hWnd || (m_nFlags & WF_TEMPORARY))
        return;
    helm::afx::ThreadState* state = helm::afx::thread_state_if_alive();
    // Once the thread state is gone the maps can't be consulted, so the window is left alone.
    if (!state)
        return;
    auto it = state->permanent.find(m_hWnd);
    // Only the object that the permanent map names for this handle owns the window.
    if (it != state->permanent.end() && it->second == this) {
        // An object going away takes its window with it, as the class
        // library does; what the window still receives goes to this class.
        if (::IsWindow(m_hWnd))
            DestroyWindow();
        // A routed window detaches itself inside DestroyWindow, so the handle may already be null
        // here; otherwise the map entry is removed now.
        if (m_hWnd)
            Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    if (!window)
        return nullptr;
    // A lookup only: this never creates an object.
    auto& map = thread_state().permanent;
    auto it = map.find(window);
    return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (CWnd* permanent = FromHandlePermanent(window))
        return permanent;
    // The first lookup of a handle creates an empty slot, which is then filled with a wrapper
    // owned by the thread's temporary map. The WF_TEMPORARY flag makes the wrapper's destructor
    // leave the window alone. The pointer is good only until DeleteTempMap.
    auto& slot = thread_state().temporary[window];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = window;
        slot->m_nFlags |= WF_TEMPORARY;
    }
    // Repeated calls for the same handle return the same wrapper until the map is cleared.
    return slot.get();
}

void CWnd::DeleteTempMap()
{
    auto& temporary = thread_state().temporary;
    // The handles are cleared first, so destroying the wrappers can't reach their windows.
    for (auto& [hwnd, window] : temporary)
        window->m_hWnd = nullptr;
    temporary.clear();
}

BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd)
        return FALSE;
    auto& map = thread_state().permanent;
    // A window already bound to another object is refused, so each handle maps to at most one
    // object.
    if (map.count(window))
        return FALSE;
    map[window] = this;
    m_hWnd = window;
    return TRUE;
}

HWND CWnd::Detach()
{
    // The object no longer stands for the window: its sinks and its hold on
    // a control go (a control made by CreateControl goes with its window).
    m_control_container.reset();
    m_control_site.reset();
    HWND window = m_hWnd;
    if (window) {
        if (helm::afx::ThreadState* state = helm::afx::thread_state_if_alive()) {
            auto it = state->permanent.find(window);
            // The entry is erased only if it names this object, so detaching a stale object leaves
            // another object's binding in place.
            if (it != state->permanent.end() && it->second == this)
                state->permanent.erase(it);
        }
    }
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    if (!::IsWindow(window) || !Attach(window))
        return FALSE;
    // PreSubclassWindow runs with the object already bound, but before the window procedure is
    // swapped.
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // If the window's class procedure is already AfxWndProc, nothing is stored, so DefWindowProc
    // falls back to the system's procedure instead of calling AfxWndProc again.
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (!parent)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    // Returns false if the parent has no child with that ID.
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    // Without a stored procedure the window keeps AfxWndProc and only the binding is removed;
    // later messages then find no object and get the system's default handling.
    if (m_pfnSuper)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// ---------------------------------------------------------------------------
// The window procedure.

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages for a bound window go straight to dispatch.
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object) {
        helm::afx::ThreadState& state = thread_state();
        // Only a window being made can be the one CreateEx waits for: an
        // older unbound window of the same class never gets these again.
        bool creation = message == WM_GETMINMAXINFO || message == WM_NCCREATE || message == WM_NCCALCSIZE ||
                        message == WM_CREATE;
        // An unbound window outside creation gets the system's default handling.
        if (!state.creating || !creation)
            return ::DefWindowProc(window, message, wParam, lParam);
        // The first message of a window CreateEx is making: from here on the
        // object sees all of them. Its class procedure is this one, so the
        // default handling is the system's.
        object = state.creating;
        // The slot is cleared before binding, so a window created from this object's handlers is
        // not bound to this object as well.
        state.creating = nullptr;
        object->Attach(window);
    }
    return AfxCallWndProc(object, window, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* object, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    helm::afx::ThreadState& state = thread_state();
    // The message being handled is kept per thread for Default and ReflectLastMsg. The previous
    // one is saved because a handler may send further messages that re-enter here, and it is
    // restored afterwards so the outer handler's Default still sees its own message.
    MSG saved = state.last_sent;
    state.last_sent = MSG{};
    state.last_sent.hwnd = window;
    state.last_sent.message = message;
    state.last_sent.wParam = wParam;
    state.last_sent.lParam = lParam;
    LRESULT result = object->WindowProc(message, wParam, lParam);
    // Checking the map first means an object that OnNcDestroy already detached, and possibly
    // deleted, is not touched.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(window) == object) {
        // A map that took WM_NCDESTROY without the base handler: the window
        // is gone all the same, so the object must not keep its handle.
        object->Detach();
    }
    state.last_sent = saved;
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A message that no map entry takes goes on to the previous or system procedure.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT value = 0;
    // WM_COMMAND and WM_NOTIFY skip the map search and go through command routing. A handled
    // command returns 1.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // A WM_NOTIFY without a header is left unhandled.
        if (!header || !OnNotify(wParam, lParam, &value))
            return FALSE;
        *result = value;
        return TRUE;
    }
    // Every WM_CTLCOLOR* message looks up the single WM_CTLCOLOR entry.
    UINT key = is_ctlcolor(message) ? WM_CTLCOLOR : message;
    // Window messages are looked up without a code; the entry's handler
    // still sees the message as sent (the WM_CTLCOLOR* kind).
    for (const AFX_MSGMAP* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        // Maps are searched from the most derived class down to its bases, and each entry list
        // ends at a null handler. The first handler that returns TRUE wins, so a handler returning
        // FALSE lets later entries and base entries try.
        for (const AFX_MSGMAP_ENTRY* entry = m->lpEntries; entry->pfn; ++entry) {
            // A registered-message entry matches through the number stored behind its pointer, and
            // a stored 0 (not yet registered) never matches. A plain entry must have no
            // notification code.
            bool hit = entry->pnRegistered ? (*entry->pnRegistered != 0 && *entry->pnRegistered == message)
                                           : (entry->nMessage == key && entry->nCode == 0);
            if (hit && entry->pfn(this, message, wParam, lParam, &value)) {
                *result = value;
                return TRUE;
            }
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window's messages go on to the procedure it had before.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Reissues the message that AfxCallWndProc recorded, so it is meaningful only inside a handler
    // during that dispatch.
    const MSG& msg = thread_state().last_sent;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Example: clicking a button with ID 1001 sends wParam MAKELONG(1001, BN_CLICKED) with the
    // button's handle in lParam, and it is routed as OnCmdMsg(1001, MAKELONG(BN_CLICKED,
    // WM_COMMAND)).
    UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    UINT code = HIWORD(wParam);
    if (!control) {
        code = CN_COMMAND;  // a menu command or an accelerator
    } else {
        // UpdateData is filling the controls: what they report meanwhile is
        // the program's own doing, not the operator's.
        if (thread_state().lockout == m_hWnd)
            return TRUE;
        // The child's own object gets the first chance to handle its notification.
        if (reflect(control, WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
        // A control notification with ID 0 is not routed.
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, static_cast<int>(MAKELONG(code, WM_COMMAND)), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    // OnWndMsg has already checked the header for null; the object of the sending control is
    // offered the notification first.
    if (reflect(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    // The handler info carries the result pointer, so a command handler can set the message's
    // return value.
    AFX_CMDHANDLERINFO info{result};
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), header,
                    &info);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT value = 0;
    if (message == WM_COMMAND) {
        // The reflected message number is WM_REFLECT_BASE plus the original message, dispatched
        // with the notification code so the child's map can tell events apart.
        if (!DispatchToMap(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, wParam, lParam, &value))
            return FALSE;
        if (result)
            *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!DispatchToMap(WM_REFLECT_BASE + WM_NOTIFY, header->code, 0, wParam, lParam, &value))
            return FALSE;
        if (result)
            *result = value;
        return TRUE;
    }
    // The kind is passed as lParam, counting from 0 for WM_CTLCOLORMSGBOX upwards. A null brush
    // counts as unhandled, so the parent's own handling applies.
    if (is_ctlcolor(message)) {
        // wParam the device context, lParam the kind (CTLCOLOR_*).
        if (!DispatchToMap(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, wParam, static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX),
                           &value) ||
            value == 0)
            return FALSE;
        if (result)
            *result = value;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    // Used from a parent's handler to reflect the message now being dispatched to the given child.
    const MSG& msg = thread_state().last_sent;
    return reflect(child, msg.message, msg.wParam, msg.lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    // Walks from the message's window up through its parents, asking each bound object in turn.
    // The stop window is included, and if stop is never met the walk ends at the top.
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        CWnd* object = FromHandlePermanent(window);
        if (object && object->PreTranslateMessage(msg))
            return TRUE;
        if (window == stop)
            break;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateInput(MSG* msg)
{
    // Only keyboard and mouse messages go to dialog navigation.
    bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
    bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
    if (!key && !mouse)
        return FALSE;
    return IsDialogMessage(msg);
}

BOOL CWnd::IsDialogMessage(MSG* msg)
{
    return ::IsDialogMessage(m_hWnd, msg);
}

// ---------------------------------------------------------------------------
// Creation and destruction.

namespace {

// Guards the name set and the registration done by the two functions below.
std::mutex g_class_mutex;
std::set<std::string> g_class_names;

}  // namespace

BOOL AfxRegisterClass(WNDCLASS* windowClass)
{
    WNDCLASS existing{};
    // A class of that name already registered for the instance counts as success, and its existing
    // attributes stay.
    if (::GetClassInfo(windowClass->hInstance, windowClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(windowClass) != 0;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    HINSTANCE instance = AfxGetInstanceHandle();
    char name[96];
    // The name encodes the instance, style, cursor, brush and icon, so equal arguments map to one
    // class and different arguments map to different classes.
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance), classStyle,
                  static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    std::lock_guard lock(g_class_mutex);
    // The set owns the name string. The returned pointer stays valid while the name remains in the
    // set, and a repeat call returns the same string.
    auto [it, added] = g_class_names.insert(name);
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = it->c_str();
    if (!AfxRegisterClass(&wc)) {
        // Only a name that this call added is dropped, so a failure doesn't remove a class
        // registered earlier.
        if (added)
            g_class_names.erase(it);
        return nullptr;
    }
    return it->c_str();
}

LPCSTR helm::afx::default_window_class()
{
    // Registered on every call under the lock. Once the class exists, repeat calls change nothing,
    // and the registration result is not checked.
    static const char name[] = "AfxWnd";
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = nullptr;
    wc.lpszClassName = name;
    std::lock_guard lock(g_class_mutex);
    AfxRegisterClass(&wc);
    return name;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A window created without a class gets the shared default class, which is routed through
    // AfxWndProc.
    if (!cs.lpszClass)
        cs.lpszClass = helm::afx::default_window_class();
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*)
{
    // Always creates a child window.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param)
{
    // The rectangle becomes an origin and a size: {10, 20, 110, 70} gives x 10, y 20, width 100
    // and height 50. The ID travels in the menu argument, which is where child windows take it.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param)
{
    // An object already bound can't create a second window.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        // A refusal still ends with PostNcDestroy, which may delete the object, so nothing is
        // touched after it.
        PostNcDestroy();
        return FALSE;
    }
    helm::afx::ThreadState& state = thread_state();
    // The previous pending object is saved, so a creation nested inside another can put it back.
    CWnd* saved = state.creating;
    state.creating = this;
    HWND window = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                   cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // If AfxWndProc bound this object it has already cleared the slot; otherwise the slot is
    // restored here.
    if (state.creating == this)
        state.creating = saved;
    if (!window)
        return FALSE;
    // A class with its own procedure (a standard control): bound now.
    if (!m_hWnd)
        SubclassWindow(window);
    // Fails if the window was made but could not be bound to this object.
    return m_hWnd == window;
}

BOOL CWnd::DestroyWindow()
{
    HWND window = m_hWnd;
    if (!window)
        return FALSE;
    // A routed window detaches itself at WM_NCDESTROY, and PostNcDestroy may
    // delete this object: then it must not be touched afterwards.
    bool routed = FromHandlePermanent(window) == this &&
                  reinterpret_cast<WNDPROC>(::GetWindowLongPtr(window, GWLP_WNDPROC)) == &AfxWndProc;
    // For a routed window, WM_NCDESTROY detaches the object during this call.
    BOOL ok = ::DestroyWindow(window);
    // An unrouted window is unbound here instead, provided nothing else took the handle in the
    // meantime.
    if (!routed && m_hWnd == window)
        Detach();
    return ok;
}

// ---------------------------------------------------------------------------
// Dialog data.

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    helm::afx::ThreadState& state = thread_state();
    // While the lockout names this window, OnCommand ignores the command notifications its
    // controls send. The previous lockout is restored afterwards, so nested exchanges keep the
    // outer one.
    HWND old_lockout = state.lockout;
    state.lockout = m_hWnd;
    CDataExchange dx(this, saveAndValidate);
    BOOL ok = TRUE;
    try {
        DoDataExchange(&dx);
    } catch (const helm::afx::DataExchangeFailure&) {
        // A validation failure thrown by the exchange makes the result FALSE.
        ok = FALSE;
    }
    state.lockout = old_lockout;
    return ok;
}

// ---------------------------------------------------------------------------
// Wrappers.

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::GetDlgItem(int id, HWND* window) const
{
    *window = ::GetDlgItem(m_hWnd, id);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int id)
{
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}

void CWnd::SetWindowText(LPCSTR text)
{
    ::SetWindowText(m_hWnd, text);
}

int CWnd::GetWindowText(LPSTR buffer, int size) const
{
    return ::GetWindowText(m_hWnd, buffer, size);
}

void CWnd::GetWindowText(CString& text) const
{
    // The buffer is sized to the text length, and the count passed adds one for the terminator.
    int length = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, text.GetBufferSetLength(length), length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::SetDlgItemText(int id, LPCSTR text)
{
    ::SetDlgItemText(m_hWnd, id, text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    text.Empty();
    // The text is read through a wrapper, which is temporary if the control has no object of its
    // own. A missing control leaves the text empty and returns 0.
    if (HWND control = ::GetDlgItem(m_hWnd, id))
        CWnd::FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

int CWnd::GetDlgItemText(int id, LPSTR buffer, int size) const
{
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buffer, size));
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::CheckRadioButton(int firstId, int lastId, int checkId)
{
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

BOOL CWnd::ShowWindow(int command)
{
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint)
{
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags)
{
    // A null insertAfter passes a null handle, and the placeholder constants pass their special
    // handles.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, width, height, flags);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const
{
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(LPRECT rect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const
{
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

void CWnd::MapWindowPoints(CWnd* to, LPRECT rect) const
{
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(rect), 2);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    return ::KillTimer(m_hWnd, id);
}

CWnd* CWnd::SetFocus()
{
    // Returns the window that had the focus before, as a wrapper that may be temporary.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

void CWnd::Invalidate(BOOL erase)
{
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase)
{
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::ValidateRect(LPCRECT rect)
{
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

CWnd* CWnd::GetParent() const
{
    // A parent without an object of its own comes back as a temporary wrapper, and a window with
    // no parent gives null.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* newParent)
{
    return FromHandle(::SetParent(m_hWnd, newParent ? newParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const
{
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (!m_hWnd)
        return nullptr;
    HWND top = m_hWnd;
    // Climbs parent links for child windows and owner links otherwise, until it reaches a window
    // that has neither.
    while (HWND up = parent_or_owner(top))
        top = up;
    return FromHandle(top);
}

CWnd* CWnd::GetWindow(UINT relation) const
{
    return FromHandle(::GetWindow(m_hWnd, relation));
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* control, BOOL previous) const
{
    return FromHandle(::GetNextDlgGroupItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}

BOOL CWnd::IsChild(const CWnd* window) const
{
    return window && ::IsChild(m_hWnd, window->m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

BOOL modify_long(HWND window, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLong(window, index));
    // Example: style 0x5, remove 0x4 and add 0x2 give (0x5 & ~0x4) | 0x2 = 0x3. Removal applies
    // before addition, so a bit named in both ends up set.
    DWORD changed = (style & ~remove) | add;
    // If nothing changes, the function returns FALSE and skips both the write and the
    // repositioning.
    if (style == changed)
        return FALSE;
    ::SetWindowLong(window, index, static_cast<LONG>(changed));
    // Nonzero flags trigger a SetWindowPos that neither moves, sizes, reorders nor activates the
    // window.
    if (flags)
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return modify_long(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return modify_long(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    return ::GetWindowPlacement(m_hWnd, placement);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    return ::SetWindowPlacement(m_hWnd, placement);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    // Without an alternate owner, a child window is centred on its parent and any other window on
    // its owner.
    helm::user::centre_window(m_hWnd, alternateOwner ? alternateOwner->m_hWnd : parent_or_owner(m_hWnd));
}

CWnd* CWnd::FindWindow(LPCSTR className, LPCSTR windowName)
{
    return FromHandle(::FindWindow(className, windowName));
}

// ---------------------------------------------------------------------------
// Default handlers.

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// Each default handler ignores its arguments and passes the message being dispatched on through
// Default. Where the signature has a result, it returns Default's.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT measureItem)
{
    // An owner-drawn menu item is looked up by its item ID among the bound menus; anything else
    // gets default handling.
    if (measureItem && measureItem->CtlType == ODT_MENU) {
        if (CMenu* menu = CMenu::FromItemPermanent(measureItem->itemID)) {
            menu->MeasureItem(measureItem);
            return;
        }
    }
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT drawItem)
{
    if (drawItem && drawItem->CtlType == ODT_MENU) {
        // For a menu item, the hwndItem field holds the menu handle.
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(drawItem->hwndItem))) {
            menu->DrawItem(drawItem);
            return;
        }
    }
    Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* window, UINT)
{
    LRESULT brush = 0;
    // The control's own object is asked first, and a brush it returns is used.
    if (window && ReflectLastMsg(window->m_hWnd, &brush))
        return reinterpret_cast<HBRUSH>(brush);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnNcDestroy()
{
    HWND window = m_hWnd;
    // The procedure is recorded before the default handling, so a swap made during that handling
    // can be detected.
    WNDPROC ours = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(window, GWLP_WNDPROC));
    Default();
    // Hand the window back to its previous procedure unless someone else
    // subclassed it meanwhile.
    if (m_pfnSuper && ours == &AfxWndProc &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtr(window, GWLP_WNDPROC)) == ours)
        ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    // The previous procedure is forgotten whether or not it was restored.
    m_pfnSuper = nullptr;
    Detach();
    // PostNcDestroy comes last because it may delete this object.
    PostNcDestroy();
}

// A control without an object of its own gets a temporary wrapper that lasts until
// CWnd::DeleteTempMap.
CScrollBar* helm::afx::scroll_bar_of(LPARAM control)
{
    // The handler's signature names a scroll bar; the object is whatever the
    // control's own is (a slider's, say), as the class library passes it.
    return reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(control)));
}
