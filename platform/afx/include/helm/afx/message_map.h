// Message maps: each class with DECLARE_MESSAGE_MAP lists the messages it
// handles between BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP();
// a message not in a class's map is looked for in its base's map, then
// goes to the window's default procedure. Every entry carries a small
// function that unpacks the message for the handler, so handlers keep the
// class library's signatures and are checked by the compiler.
#pragma once

#include "helm/afx/messages.h"

// Each entry's handler gets its target as a CCmdTarget* and casts it to the map's own class inside
// the entry, so a declaration is enough here.
class CCmdTarget;

// Unpacks the message and calls the handler; FALSE when the handler did not
// take it (the _EX forms). For commands and notifications wParam is the
// control id and lParam the notification's block (NMHDR*) or 0.
typedef BOOL (*AFX_MSG_HANDLER)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a map table. A plain window message has code, ids and registered set to zero. A
// command or notification is matched on message, code and an id range. The table ends with an
// all-zero row whose pfn is null, which END_MESSAGE_MAP writes.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND and WM_NOTIFY for commands and notifications
    UINT nCode;     // the notification code
    // The id range is inclusive; the single-id macros repeat the same id in both fields, and the
    // reflected forms leave both fields 0.
    UINT nID;       // first and last control id of a command or notification
    UINT nLastID;
    // A registered message gets its number only at run time, so the static table keeps the
    // variable's address instead of the number; null for every other kind of entry.
    const UINT* pnRegistered;  // the variable holding a registered message's number
    // Null only in the terminating row.
    AFX_MSG_HANDLER pfn;
};

// The base is reached through a function and not through its map object, because each map is a
// function-local static made on that function's first call. A function's address, by contrast, is
// a constant that every table can hold. Following pfnGetBaseMap from class to class gives the
// chain that a message not found in one map is looked up in.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// This must be placed in the class body. It ends by switching to private:, so members written
// after it are private unless another access label follows. The `override` means the base class
// must declare GetMessageMap virtual.
#define DECLARE_MESSAGE_MAP()                          \
protected:                                             \
    static const AFX_MSGMAP* GetThisMessageMap();      \
    const AFX_MSGMAP* GetMessageMap() const override;  \
                                                       \
private:

// This defines both functions and opens the entry array that END_MESSAGE_MAP closes. ThisClass is
// the type that HELM_AFX_THIS casts to, and TheBaseClass is where END_MESSAGE_MAP links the chain.
// Each entry macro written in between ends with its own comma.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                    \
    {                                                                                  \
        using ThisClass [[maybe_unused]] = theClass;                                   \
        using TheBaseClass = baseClass;                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// This writes the terminating row, closes the array and builds the map from the base's
// GetThisMessageMap and the first entry. Both statics are made once, on the first call.
#define END_MESSAGE_MAP()                                                                  \
    {0, 0, 0, 0, nullptr, nullptr}                                                         \
    }                                                                                      \
    ;                                                                                      \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                    \
    }

// The handler's object inside an entry.
#define HELM_AFX_THIS (static_cast<ThisClass*>(target))
// The lambda captures nothing, so it converts to the AFX_MSG_HANDLER function pointer. Its first
// parameter is named message_ because `message` is a parameter of this macro. Naming it `message`
// would paste the message constant in as the parameter's name; with ON_WM_PAINT, for example, that
// would give `UINT WM_PAINT`. The body is pasted in as statements and must return a BOOL;
// ON_WM_CTLCOLOR reads message_ to tell which WM_CTLCOLOR* message arrived.
#define HELM_AFX_ENTRY(message, code, id, lastId, registered, body)                                     \
    {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
     registered,                                                                                          \
     [](CCmdTarget* target, [[maybe_unused]] UINT message_, [[maybe_unused]] WPARAM wParam,               \
        [[maybe_unused]] LPARAM lParam, [[maybe_unused]] LRESULT* result) -> BOOL { body }},
// An entry for a window message alone, with no code, id or registered number to match.
#define HELM_AFX_WM(message, body) HELM_AFX_ENTRY(message, 0, 0, 0, nullptr, body)

// Commands and control notifications.
#define ON_COMMAND(id, memberFxn) \
    HELM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, HELM_AFX_THIS->memberFxn(); return TRUE;)
// The handler takes the id and returns a BOOL. FALSE means it did not take the command, so the
// lookup goes on past this entry.
#define ON_COMMAND_EX(id, memberFxn) \
    HELM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, return HELM_AFX_THIS->memberFxn(static_cast<UINT>(wParam));)
// The handler is told which id in the range was used. With ids 100 to 104 and command 102, for
// example, it is called with 102.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    HELM_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, HELM_AFX_THIS->memberFxn(static_cast<UINT>(wParam)); return TRUE;)
// Here `code` is the control's notification code, matched together with the single id.
#define ON_CONTROL(code, id, memberFxn) \
    HELM_AFX_ENTRY(WM_COMMAND, code, id, id, nullptr, HELM_AFX_THIS->memberFxn(); return TRUE;)
// Like ON_COMMAND_RANGE, but for a given notification code; the handler gets the id that sent it.
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
    HELM_AFX_ENTRY(WM_COMMAND, code, id, idLast, nullptr, HELM_AFX_THIS->memberFxn(static_cast<UINT>(wParam)); return TRUE;)
// The handler gets the notification's NMHDR block from lParam and can set the message's result
// through `result`.
#define ON_NOTIFY(code, id, memberFxn)                                                                   \
    HELM_AFX_ENTRY(WM_NOTIFY, code, id, id, nullptr,                                                     \
                   HELM_AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), result); return TRUE;)
// The handler gets the id that sent the notification ahead of the NMHDR block and the result
// pointer.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                     \
    HELM_AFX_ENTRY(WM_NOTIFY, code, id, idLast, nullptr,                                                 \
                   HELM_AFX_THIS->memberFxn(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), result); \
                   return TRUE;)

// Each of these is ON_CONTROL with one control class's notification code. The handler takes no
// arguments, and the entry always reports the message as taken.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Reflected to the control that sent them: the _EX forms return FALSE to
// let the parent handle the notification too.
#define ON_CONTROL_REFLECT(code, memberFxn) \
    HELM_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, HELM_AFX_THIS->memberFxn(); return TRUE;)
// Reflected entries match on the notification code alone (ids 0), since they sit in the sending
// control's own map. The handler's FALSE leaves the notification to the parent as well.
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
    HELM_AFX_ENTRY(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, nullptr, return HELM_AFX_THIS->memberFxn();)
// Same signature as ON_NOTIFY, but the handler runs in the control that sent the notification, and
// the parent's map then does not see it.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                             \
    HELM_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr,                   \
                   HELM_AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), result); return TRUE;)
// Returns the handler's BOOL; FALSE passes the notification on to the parent too.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)            \
    HELM_AFX_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, nullptr, \
                   return HELM_AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), result);)
// HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush leaves it to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                          \
    HELM_AFX_WM(WM_REFLECT_BASE + WM_CTLCOLOR,                                                              \
                *result = reinterpret_cast<LRESULT>(HELM_AFX_THIS->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                                            static_cast<UINT>(lParam)));    \
                return TRUE;)

// Any message: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    HELM_AFX_WM(message, *result = HELM_AFX_THIS->memberFxn(wParam, lParam); return TRUE;)
// nMessage is only the HELM_AFX_REGISTERED marker; the real number is read through the variable's
// address. Only that address is kept, so the variable must live as long as the map does, as a
// global or static.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                  \
    HELM_AFX_ENTRY(HELM_AFX_REGISTERED, 0, 0, 0, &nMessageVariable,                        \
                   *result = HELM_AFX_THIS->memberFxn(wParam, lParam); return TRUE;)

// Window messages with the handler signatures of the class library.
#define ON_WM_CREATE() \
    HELM_AFX_WM(WM_CREATE, *result = HELM_AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;)
// Handlers that return void do not write *result; the entry only reports the message as taken.
#define ON_WM_DESTROY() HELM_AFX_WM(WM_DESTROY, HELM_AFX_THIS->OnDestroy(); return TRUE;)
#define ON_WM_NCDESTROY() HELM_AFX_WM(WM_NCDESTROY, HELM_AFX_THIS->OnNcDestroy(); return TRUE;)
#define ON_WM_CLOSE() HELM_AFX_WM(WM_CLOSE, HELM_AFX_THIS->OnClose(); return TRUE;)
#define ON_WM_PAINT() HELM_AFX_WM(WM_PAINT, HELM_AFX_THIS->OnPaint(); return TRUE;)
// The width and height are the low and high words of lParam. For example, 0x01E00280 gives cx 640
// and cy 480.
#define ON_WM_SIZE()                                                                                \
    HELM_AFX_WM(WM_SIZE, HELM_AFX_THIS->OnSize(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), \
                                               static_cast<SHORT>(HIWORD(lParam)));                 \
                return TRUE;)
// The SHORT casts keep negative positions: a low word of 0xFFF6 gives x = -10 rather than 65526.
#define ON_WM_MOVE()                                                                                \
    HELM_AFX_WM(WM_MOVE, HELM_AFX_THIS->OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); \
                return TRUE;)
// wParam is the timer's id as given to SetTimer.
#define ON_WM_TIMER() HELM_AFX_WM(WM_TIMER, HELM_AFX_THIS->OnTimer(static_cast<UINT_PTR>(wParam)); return TRUE;)
// A CDC object for the HDC in wParam is passed. The handler's BOOL becomes the result; non-zero
// tells the system the background has been erased.
#define ON_WM_ERASEBKGND()                                                                          \
    HELM_AFX_WM(WM_ERASEBKGND,                                                                      \
                *result = HELM_AFX_THIS->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;)
// Every WM_CTLCOLOR* message reaches this one handler with its kind.
#define ON_WM_CTLCOLOR()                                                                              \
    HELM_AFX_WM(WM_CTLCOLOR,                                                                          \
                *result = reinterpret_cast<LRESULT>(HELM_AFX_THIS->OnCtlColor(                         \
                    CDC::FromHandle(reinterpret_cast<HDC>(wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                    message_ - WM_CTLCOLORMSGBOX));                                                   \
                return TRUE;)
// The low word of wParam is the scroll code and the high word the position. The position goes
// through SHORT before it becomes UINT, so a high word of 0xFFFF reaches the handler as
// 0xFFFFFFFF. scroll_bar_of turns lParam into the object the handler signature wants.
#define ON_WM_HSCROLL()                                                                                 \
    HELM_AFX_WM(WM_HSCROLL, HELM_AFX_THIS->OnHScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), \
                                                     helm::afx::scroll_bar_of(lParam));                 \
                return TRUE;)
// Unpacked exactly as ON_WM_HSCROLL is, but for the vertical scroll bar.
#define ON_WM_VSCROLL()                                                                                 \
    HELM_AFX_WM(WM_VSCROLL, HELM_AFX_THIS->OnVScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), \
                                                     helm::afx::scroll_bar_of(lParam));                 \
                return TRUE;)
// wParam is the system command, passed whole, and lParam goes through unchanged.
#define ON_WM_SYSCOMMAND() \
    HELM_AFX_WM(WM_SYSCOMMAND, HELM_AFX_THIS->OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;)
// The handler can change the MINMAXINFO that lParam points to, and that sets the window's size
// limits.
#define ON_WM_GETMINMAXINFO() \
    HELM_AFX_WM(WM_GETMINMAXINFO, HELM_AFX_THIS->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;)
// wParam is the window that was clicked. lParam holds the screen position, which CPoint splits
// into its low and high words.
#define ON_WM_CONTEXTMENU()                                                                          \
    HELM_AFX_WM(WM_CONTEXTMENU, HELM_AFX_THIS->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), \
                                                             CPoint(static_cast<DWORD>(lParam)));    \
                return TRUE;)
// Shared by the key messages. wParam is the key or character, the low word of lParam the repeat
// count and the high word the flags.
#define HELM_AFX_KEY(message, fn)                                                                   \
    HELM_AFX_WM(message, HELM_AFX_THIS->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;)
#define ON_WM_CHAR() HELM_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_KEYDOWN() HELM_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() HELM_AFX_KEY(WM_KEYUP, OnKeyUp)
// wParam is the window losing the focus, given to the handler as an object.
#define ON_WM_SETFOCUS() \
    HELM_AFX_WM(WM_SETFOCUS, HELM_AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() \
    HELM_AFX_WM(WM_KILLFOCUS, HELM_AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;)
// Shared by the mouse messages. wParam holds the MK_ key-state flags and lParam the client
// position.
#define HELM_AFX_MOUSE(message, fn) \
    HELM_AFX_WM(message, HELM_AFX_THIS->fn(static_cast<UINT>(wParam), CPoint(static_cast<DWORD>(lParam))); return TRUE;)
#define ON_WM_MOUSEMOVE() HELM_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() HELM_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() HELM_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() HELM_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() HELM_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() HELM_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
// BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint).
#define ON_WM_MOUSEWHEEL()                                                                                 \
    HELM_AFX_WM(WM_MOUSEWHEEL, *result = HELM_AFX_THIS->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), \
                                                                     CPoint(static_cast<DWORD>(lParam)));  \
                return TRUE;)
// The handler's BOOL becomes the result, telling the system whether a palette was realised.
#define ON_WM_QUERYNEWPALETTE() \
    HELM_AFX_WM(WM_QUERYNEWPALETTE, *result = HELM_AFX_THIS->OnQueryNewPalette(); return TRUE;)
// wParam is the window whose palette change caused the message.
#define ON_WM_PALETTECHANGED()                                                                              \
    HELM_AFX_WM(WM_PALETTECHANGED, HELM_AFX_THIS->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); \
                return TRUE;)
// The low word of lParam is the hit-test code and the high word the mouse message. A TRUE result
// means the cursor has been set, which stops further processing.
#define ON_WM_SETCURSOR()                                                                                \
    HELM_AFX_WM(WM_SETCURSOR,                                                                            \
                *result = HELM_AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),   \
                                                     LOWORD(lParam), HIWORD(lParam));                    \
                return TRUE;)
// wParam is the sending window. The handler's BOOL becomes the result that goes back to the
// sender.
#define ON_WM_COPYDATA()                                                                                \
    HELM_AFX_WM(WM_COPYDATA,                                                                            \
                *result = HELM_AFX_THIS->OnCopyData(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),   \
                                                    reinterpret_cast<COPYDATASTRUCT*>(lParam));         \
                return TRUE;)
// The icon handle the handler returns becomes the result.
#define ON_WM_QUERYDRAGICON() \
    HELM_AFX_WM(WM_QUERYDRAGICON, *result = reinterpret_cast<LRESULT>(HELM_AFX_THIS->OnQueryDragIcon()); return TRUE;)
// lParam is the status code, which is 0 when the call came from ShowWindow.
#define ON_WM_SHOWWINDOW() \
    HELM_AFX_WM(WM_SHOWWINDOW, HELM_AFX_THIS->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;)
// The low word of wParam is the WA_ state and the high word the minimised flag. lParam is the
// other window taking part in the change.
#define ON_WM_ACTIVATE()                                                                            \
    HELM_AFX_WM(WM_ACTIVATE, HELM_AFX_THIS->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                                       HIWORD(wParam));                             \
                return TRUE;)
// wParam is non-zero when the window is being enabled.
#define ON_WM_ENABLE() HELM_AFX_WM(WM_ENABLE, HELM_AFX_THIS->OnEnable(static_cast<BOOL>(wParam)); return TRUE;)
// Owner-drawn items: a menu's reach the CMenu object bound to the menu.
#define ON_WM_MEASUREITEM()                                                                             \
    HELM_AFX_WM(WM_MEASUREITEM, HELM_AFX_THIS->OnMeasureItem(static_cast<int>(wParam),                  \
                                                             reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); \
                *result = TRUE; return TRUE;)
// Like WM_MEASUREITEM, this always sets the result to TRUE after the handler, so the message
// counts as processed.
#define ON_WM_DRAWITEM()                                                                                            \
    HELM_AFX_WM(WM_DRAWITEM,                                                                                        \
                HELM_AFX_THIS->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); \
                *result = TRUE; return TRUE;)
// lParam points to the window's new size and position.
#define ON_WM_WINDOWPOSCHANGED() \
    HELM_AFX_WM(WM_WINDOWPOSCHANGED, HELM_AFX_THIS->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
// The handler may edit the WINDOWPOS that lParam points to, which changes the move or resize
// before it happens.
#define ON_WM_WINDOWPOSCHANGING() \
    HELM_AFX_WM(WM_WINDOWPOSCHANGING, HELM_AFX_THIS->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;)
