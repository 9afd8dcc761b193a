/*
 * Tests how the library's windows dispatch messages. A class's map entries are searched before its
 * base's, and anything unmatched falls to the virtual DefWindowProc. Notifications sent to a
 * parent are first offered to the child's reflect entries, which either consume them or, in the
 * _EX and CtlColor forms, may let the parent answer. Handle maps bind one permanent object per
 * window per thread and make temporary objects for unbound windows until DeleteTempMap frees them.
 * Subclassing routes a foreign window through an object and passes unhandled messages to its
 * previous procedure.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "helm/afx/CCmdTarget.h"
#include "helm/afx/CDC.h"
#include "helm/afx/CDialog.h"
#include "helm/afx/CEdit.h"
#include "helm/afx/CObject.h"
#include "helm/afx/CRect.h"
#include "helm/afx/CWnd.h"
#include "helm/afx/message_map.h"
#include "helm/afx/messages.h"
#include "helm/station/atoms.h"

namespace {

// Set by the first test before any Derived window exists; Derived's map entry for a registered
// message names this variable.
UINT g_registered = 0;

// Each handler appends to log, so the tests compare the order of calls; WM_APP + 1 and WM_APP + 2
// share OnPing, which returns 1.
class Base : public CWnd {
public:
    std::vector<std::string> log;

protected:
    void OnTimer(UINT_PTR id) { log.push_back("base timer " + std::to_string(id)); }
    LRESULT OnPing(WPARAM, LPARAM) { log.push_back("base ping"); return 1; }
    void OnCommand100() { log.push_back("base command 100"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Base, CWnd)
    ON_WM_TIMER()
    ON_MESSAGE(WM_APP + 1, OnPing)
    ON_MESSAGE(WM_APP + 2, OnPing)
    ON_COMMAND(100, OnCommand100)
END_MESSAGE_MAP()

class Derived : public Base {
public:
    // Reached only when neither Derived's nor Base's map has an entry; WM_APP + 9 answers 99 to
    // show the fall-through goes through this virtual.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP + 9)
            return 99;  // a dispatcher of its own, as the main dialog has
        return Base::DefWindowProc(message, wParam, lParam);
    }

protected:
    int OnCreate(LPCREATESTRUCT cs)
    {
        log.push_back(std::string("create ") + cs->lpszName);
        // Returns what CWnd's own handler gives, so creation goes on as by default.
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT, int cx, int cy) { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
    // Its entry covers WM_APP + 1 only, so WM_APP + 2 still reaches Base's OnPing.
    LRESULT OnPing(WPARAM, LPARAM) { log.push_back("derived ping"); return 2; }
    LRESULT OnRegistered(WPARAM wParam, LPARAM) { log.push_back("registered " + std::to_string(wParam)); return 3; }
    void OnClicked() { log.push_back("clicked 101"); }
    void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    void OnNotifyCode(NMHDR* header, LRESULT* result)
    {
        log.push_back("notify " + std::to_string(header->idFrom));
        *result = 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Derived, Base)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_APP + 1, OnPing)
    ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
    ON_BN_CLICKED(101, OnClicked)
    ON_COMMAND_RANGE(200, 210, OnRange)
    ON_NOTIFY(5, 300, OnNotifyCode)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesFirstThenBaseThenDefault)
{
    g_registered = RegisterWindowMessage("AFX_TEST_REGISTERED");
    Derived w;
    // With no class name the library picks its own class, and the object is bound early enough to
    // hear WM_CREATE and WM_SIZE during CreateEx.
    ASSERT_TRUE(w.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    // WM_CREATE and WM_SIZE reached the map: the object was bound from the
    // window's first message.
    ASSERT_GE(w.log.size(), 2u);
    EXPECT_EQ(w.log[0], "create main");
    // The size depends on the window frame, so only the prefix is checked.
    EXPECT_EQ(w.log[1].rfind("size ", 0), 0u);
    w.log.clear();

    EXPECT_EQ(w.SendMessage(WM_APP + 1), 2);  // the derived entry hides the base's
    EXPECT_EQ(w.SendMessage(WM_APP + 2), 1);  // only the base has it
    // Base handles WM_TIMER with a void handler, so the send returns 0.
    EXPECT_EQ(w.SendMessage(WM_TIMER, 7), 0);
    EXPECT_EQ(w.SendMessage(g_registered, 5), 3);
    EXPECT_EQ(w.SendMessage(WM_APP + 9), 99);  // no entry: the virtual DefWindowProc
    // A handled WM_COMMAND returns 1: id 205 lies in 200..210 and reaches OnRange, while 211 lies
    // outside, logs nothing and returns 0.
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0)), 1);
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0)), 1);
    EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0)), 0);
    std::vector<std::string> want = {"derived ping", "base ping",  "base timer 7",    "registered 5",
                                     "base command 100", "range 205"};
    EXPECT_EQ(w.log, want);
    w.DestroyWindow();
    EXPECT_EQ(w.m_hWnd, nullptr);

    // A class registered for the library's procedure routes the same way.
    LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(AfxRegisterWndClass(CS_DBLCLKS), name);
    EXPECT_STRNE(AfxRegisterWndClass(0), name);
    Derived v;
    ASSERT_TRUE(v.CreateEx(0, name, "registered", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(v.log.front(), "create registered");
    EXPECT_EQ(v.SendMessage(WM_APP + 1), 2);
}

// A control-like child that takes some of its own notifications.
class Reflecting : public CWnd {
public:
    // pass_on chooses whether a reflected change stops at the child (FALSE) or also reaches the
    // parent (TRUE); brush is what CtlColor answers.
    std::vector<std::string> log;
    BOOL pass_on = FALSE;
    HBRUSH brush = nullptr;

protected:
    void OnReflectedClick() { log.push_back("reflected click"); }
    BOOL OnReflectedChange()
    {
        log.push_back("reflected change");
        // TRUE marks the change handled, so the parent's entry is skipped; with pass_on set it
        // returns FALSE and the parent logs "parent change".
        return !pass_on;
    }
    void OnReflectedNotify(NMHDR*, LRESULT* result)
    {
        log.push_back("reflected notify");
        *result = 7;
    }
    // A null brush lets the parent answer with its default procedure's result.
    HBRUSH CtlColor(CDC*, UINT kind)
    {
        log.push_back("ctlcolor " + std::to_string(kind));
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

// The code-0 entry is not _EX, so the parent's OnClick never runs, while the _EX entry for 0x0300
// leaves that choice to its handler.
BEGIN_MESSAGE_MAP(Reflecting, CWnd)
    ON_CONTROL_REFLECT(0, OnReflectedClick)
    ON_CONTROL_REFLECT_EX(0x0300, OnReflectedChange)
    ON_NOTIFY_REFLECT(5, OnReflectedNotify)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class Parent : public CWnd {
public:
    std::vector<std::string> log;

protected:
    void OnClick() { log.push_back("parent click"); }
    void OnChange() { log.push_back("parent change"); }
    void OnNotifyFive(NMHDR*, LRESULT* result)
    {
        log.push_back("parent notify");
        *result = 8;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
    ON_CONTROL(0, 50, OnClick)
    ON_CONTROL(0x0300, 50, OnChange)
    ON_NOTIFY(5, 50, OnNotifyFive)
END_MESSAGE_MAP()

TEST(MessageMap, NotificationsAreReflectedToTheControlFirst)
{
    Parent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    Reflecting child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 50));
    // The child's handle in lParam is how the parent finds the object to reflect to.
    LPARAM from = reinterpret_cast<LPARAM>(child.m_hWnd);

    parent.SendMessage(WM_COMMAND, MAKEWPARAM(50, 0), from);
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(50, 0x0300), from);  // the child takes it
    child.pass_on = TRUE;
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(50, 0x0300), from);  // the child lets it go on
    NMHDR header{child.m_hWnd, 50, 5};
    // Reflected to the child, whose *result of 7 becomes the send's result; the parent's handler,
    // which would give 8, does not run.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 50, reinterpret_cast<LPARAM>(&header)), 7);
    std::vector<std::string> child_want = {"reflected click", "reflected change", "reflected change",
                                           "reflected notify"};
    EXPECT_EQ(child.log, child_want);
    EXPECT_EQ(parent.log, std::vector<std::string>{"parent change"});

    // A notification from a window without an object goes to the parent.
    HWND plain = CreateWindowEx(0, helm::afx::default_window_class(), "", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd,
                                reinterpret_cast<HMENU>(50), nullptr, nullptr);
    NMHDR plain_header{plain, 50, 5};
    // No object is bound to plain, so there is nothing to reflect to, and the parent's ON_NOTIFY
    // entry runs and answers 8.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 50, reinterpret_cast<LPARAM>(&plain_header)), 8);

    // WM_CTLCOLOR*: the child's brush when it gives one, else the default.
    child.log.clear();
    child.brush = reinterpret_cast<HBRUSH>(0x1234);
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, 0x99, from), 0x1234);
    child.brush = nullptr;
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLOREDIT, 0x99, from),
              ::DefWindowProc(parent.m_hWnd, WM_CTLCOLOREDIT, 0x99, from));
    // The kinds logged are the control-colour codes of the two messages: 6 for WM_CTLCOLORSTATIC,
    // then 1 for WM_CTLCOLOREDIT.
    EXPECT_EQ(child.log, (std::vector<std::string>{"ctlcolor 6", "ctlcolor 1"}));
    parent.DestroyWindow();
    // Destroying the parent destroys the child window too, and that unbinds the child object.
    EXPECT_EQ(child.m_hWnd, nullptr);
}

// Counts what reaches a plain window procedure.
int g_plain_calls = 0;
// The counter shows whether an unhandled message reached the window's original procedure after
// subclassing.
LRESULT CALLBACK plain_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 3)
        ++g_plain_calls;
    return DefWindowProc(window, message, wParam, lParam);
}

HWND make_plain_window()
{
    // The class is registered once per process by the static's initializer, and later calls reuse
    // it.
    static ATOM atom = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = plain_proc;
        wc.lpszClassName = "AfxTestPlain";
        return RegisterClass(&wc);
    }();
    (void)atom;
    return CreateWindowEx(0, "AfxTestPlain", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class SelfDeleting : public CWnd {
public:
    static int deleted;
    ~SelfDeleting() override { ++deleted; }

protected:
    // Deletes the object after its window's last message; the destructor's count lets the test see
    // that it happened.
    void PostNcDestroy() override { delete this; }
};
int SelfDeleting::deleted = 0;

TEST(HandleMap, TemporaryAndPermanentObjects)
{
    HWND window = make_plain_window();
    ASSERT_TRUE(window);
    // A window made outside the library has no permanent object; FromHandle makes a temporary one
    // flagged WF_TEMPORARY and returns that same one until the temporary map is freed.
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    CWnd* temporary = CWnd::FromHandle(window);
    ASSERT_NE(temporary, nullptr);
    EXPECT_TRUE(temporary->m_nFlags & WF_TEMPORARY);
    EXPECT_EQ(CWnd::FromHandle(window), temporary);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    CWnd bound;
    ASSERT_TRUE(bound.Attach(window));
    // Once attached, FromHandle returns the permanent object rather than the temporary one.
    EXPECT_EQ(CWnd::FromHandle(window), &bound);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &bound);
    CWnd other;
    EXPECT_FALSE(other.Attach(window));  // one object per window
    // The maps belong to the thread.
    CWnd* seen_elsewhere = &bound;
    // From another thread the window has no permanent object, since the handle maps belong to the
    // thread.
    std::thread([&] { seen_elsewhere = CWnd::FromHandlePermanent(window); }).join();
    EXPECT_EQ(seen_elsewhere, nullptr);
    EXPECT_EQ(bound.Detach(), window);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);
    EXPECT_TRUE(IsWindow(window));  // detaching never destroys

    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(window));  // nor does freeing the temporary objects
    // With the old temporary freed, FromHandle builds a new temporary object.
    EXPECT_TRUE(CWnd::FromHandle(window)->m_nFlags & WF_TEMPORARY);

    // An attached window destroyed through its object leaves it unbound.
    ASSERT_TRUE(bound.Attach(window));
    EXPECT_TRUE(bound.DestroyWindow());
    EXPECT_EQ(bound.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

TEST(HandleMap, SubclassedWindowsPassOnAndCleanUpAtDestruction)
{
    HWND window = make_plain_window();
    CWnd* object = new SelfDeleting;
    ASSERT_TRUE(object->SubclassWindow(window));
    g_plain_calls = 0;
    SendMessage(window, WM_APP + 3, 0, 0);
    // WM_APP + 3 has no map entry, so the subclassed window passes it to plain_proc.
    EXPECT_EQ(g_plain_calls, 1);  // unhandled: the previous procedure has it
    EXPECT_EQ(object->UnsubclassWindow(), window);
    // Unsubclassing puts the previous procedure back in the window.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)), &plain_proc);
    ASSERT_TRUE(object->SubclassWindow(window));

    SelfDeleting::deleted = 0;
    // The window's last message still reaches the object, whose PostNcDestroy deletes it and drops
    // it from the map.
    DestroyWindow(window);  // not through the object: it still hears of it
    EXPECT_EQ(SelfDeleting::deleted, 1);
    EXPECT_EQ(CWnd::FromHandlePermanent(window), nullptr);

    // An object going away takes its window with it.
    HWND second = make_plain_window();
    {
        CWnd scoped;
        ASSERT_TRUE(scoped.SubclassWindow(second));
    }
    // A CWnd destroyed while bound destroys its window as well.
    EXPECT_FALSE(IsWindow(second));
}

TEST(RuntimeClass, KindsAndCreation)
{
    // CWnd can be created from its runtime class, and DYNAMIC_DOWNCAST yields nullptr when the
    // object is not of the target kind.
    CWnd* window = DYNAMIC_DOWNCAST(CWnd, RUNTIME_CLASS(CWnd)->CreateObject());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(window->IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, window), nullptr);
    EXPECT_STREQ(window->GetRuntimeClass()->m_lpszClassName, "CWnd");
    delete window;
    // CDialog's runtime class gives no object.
    EXPECT_EQ(RUNTIME_CLASS(CDialog)->CreateObject(), nullptr);  // not creatable
    CEdit edit;
    EXPECT_TRUE(edit.IsKindOf(RUNTIME_CLASS(CWnd)));
}

}  // namespace
