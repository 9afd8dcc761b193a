/*
 * Runs dialogs from templates, either modally through DoModal or modelessly through Create and
 * CreateIndirect. The template comes from an inline pointer set by InitModalIndirect or from a
 * named resource. create_window publishes the object in thread state so that AfxDlgProc can bind
 * it to the window at its first message. At WM_INITDIALOG it connects hosted controls and runs
 * OnInitDialog, which loads data into the controls. DoModal disables the top-level owner, runs its
 * own message loop until EndModalLoop clears WF_CONTINUEMODAL or the window dies, then hides the
 * dialog, gives the owner back and destroys the window.
 */
#include "helm/afx/CDialog.h"

#include "helm/afx/CWinApp.h"
#include "helm/afx/module_state.h"
#include "helm/kernel/trace.h"
#include "helm/user/dialogs.h"
#include "control_container.h"
#include "thread_state.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// The dialog procedure of every CDialog: binds the object at the first
// message the dialog manager gives it, and runs OnInitDialog.
INT_PTR CALLBACK AfxDlgProc(HWND window, UINT message, WPARAM, LPARAM)
{
    // Once bound, the object is found here. Before that, the pending object in thread state is
    // taken and cleared, so it binds to exactly one window: the first that reaches this procedure.
    // Returning FALSE leaves the message to the dialog manager's default handling.
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object) {
        helm::afx::ThreadState& state = helm::afx::thread_state();
        if (!state.creating_dialog)
            return FALSE;
        object = state.creating_dialog;
        state.creating_dialog = nullptr;
        if (!object->SubclassWindow(window))
            return FALSE;
    }
    if (message == WM_INITDIALOG) {
        // The hosted controls exist: the dialog's event sink map hears them
        // from now on.
        helm::afx::ControlContainer::connect_hosted(*object);
        CDialog* dialog = DYNAMIC_DOWNCAST(CDialog, object);
        // TRUE asks the dialog manager to give focus to the first tab-stop control.
        return dialog ? dialog->OnInitDialog() : TRUE;
    }
    return FALSE;
}

// Climbs to the top-level window that contains the given one, so ownership and disabling apply to
// the whole frame; null stays null.
HWND top_level_of(HWND window)
{
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD))
        window = GetParent(window);
    return window;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCE(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent)
{
}

CDialog::~CDialog() = default;

// An inline template takes priority and is paired with the current resource handle. Otherwise the
// module holding the named template is looked up. The trace shows the id only for integer ids and
// 0 for string names. Returns null when neither is set or the resource is absent.
LPCDLGTEMPLATE CDialog::resolve_template(HINSTANCE& module) const
{
    if (m_lpDialogTemplate) {
        module = AfxGetResourceHandle();
        return m_lpDialogTemplate;
    }
    if (!m_lpszTemplateName)
        return nullptr;
    module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC resource = FindResource(module, m_lpszTemplateName, RT_DIALOG);
    if (!resource) {
        helm::kernel::trace("dialog: no template %u in the resource chain\n",
                            IS_INTRESOURCE(m_lpszTemplateName)
                                ? static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName))
                                : 0u);
        return nullptr;
    }
    return static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module, resource)));
}

// The previous pending object is restored only if this one was never consumed, which keeps nested
// creation from inheriting it. If no message bound the object during creation, it is subclassed
// here.
HWND CDialog::create_window(LPCDLGTEMPLATE dialogTemplate, HWND parent, HINSTANCE module)
{
    helm::afx::ThreadState& state = helm::afx::thread_state();
    CWnd* saved = state.creating_dialog;
    state.creating_dialog = this;
    HWND window = CreateDialogIndirectParam(module, dialogTemplate, parent, &AfxDlgProc, reinterpret_cast<LPARAM>(this));
    if (state.creating_dialog == this)
        state.creating_dialog = saved;
    if (!window)
        return nullptr;
    if (!m_hWnd)
        SubclassWindow(window);
    return window;
}

// Returns -1 without showing anything when there is no template or a window already exists. The
// owner is the explicit parent, else the main window unless this dialog is the main window.
INT_PTR CDialog::DoModal()
{
    HINSTANCE module = nullptr;
    LPCDLGTEMPLATE dialogTemplate = resolve_template(module);
    if (!dialogTemplate || m_hWnd)
        return -1;
    CWnd* main = AfxGetMainWnd();
    HWND parent = top_level_of(m_pParentWnd ? m_pParentWnd->m_hWnd : (main && main != this ? main->m_hWnd : nullptr));
    // The parent is disabled before the dialog is made, and has its input,
    // activation and focus back before the dialog goes.
    helm::user::ModalOwner owner;
    if (parent)
        owner.disable(parent);
    // Preset so that a dialog closed without EndDialog reports -1.
    m_nModalResult = -1;
    m_nFlags |= WF_CONTINUEMODAL;
    // OnInitDialog may already have ended the dialog, for example with EndDialog(-1), in which
    // case the loop is skipped.
    if (create_window(dialogTemplate, parent, module) && ContinueModal())
        RunModalLoop();
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    owner.give_back(m_hWnd);
    DestroyWindow();
    // Clearing both flags lets the same object run DoModal again.
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

// The dialog is shown only when the queue first drains, so that messages queued during
// initialisation are handled before it appears. The loop ends on WM_QUIT or a GetMessage error:
// WM_QUIT is reposted with its own code, an error posts the thread's exit code, and the result is
// forced to -1.
int CDialog::RunModalLoop()
{
    m_nFlags |= WF_MODALLOOP;
    bool shown = false;
    while (ContinueModal()) {
        MSG msg{};
        if (!shown && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // The queue is empty for the first time: the dialog is ready.
            shown = true;
            if (!(GetStyle() & WS_VISIBLE)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
            continue;
        }
        BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the loop that waits for WM_QUIT gets it.
            CWinThread* thread = AfxGetThread();
            ::PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : (thread ? thread->m_nExitCode : 0));
            m_nModalResult = -1;
            break;
        }
        CWinThread* thread = AfxGetThread();
        // Without a thread object, the window tree is walked from the dialog, so dialog keyboard
        // navigation still works.
        BOOL taken = thread ? thread->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(m_hWnd, &msg);
        if (!taken) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    m_nFlags &= ~WF_MODALLOOP;
    return static_cast<int>(m_nModalResult);
}

// Also false once the window is destroyed, so destroying it from elsewhere ends the loop.
BOOL CDialog::ContinueModal() const
{
    return (m_nFlags & WF_CONTINUEMODAL) && m_hWnd && ::IsWindow(m_hWnd);
}

// Only records the result and clears the flag; RunModalLoop notices at its next check, after the
// current message.
void CDialog::EndModalLoop(INT_PTR result)
{
    m_nModalResult = result;
    m_nFlags &= ~WF_CONTINUEMODAL;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDHelp = templateId;
    return Create(MAKEINTRESOURCE(templateId), parent);
}

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    HINSTANCE module = nullptr;
    LPCDLGTEMPLATE dialogTemplate = resolve_template(module);
    if (!dialogTemplate)
        return FALSE;
    if (!parent)
        parent = AfxGetMainWnd();
    m_pParentWnd = parent;
    return create_window(dialogTemplate, parent ? parent->m_hWnd : nullptr, module) != nullptr;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    if (!dialogTemplate || m_hWnd)
        return FALSE;
    if (!parent)
        parent = AfxGetMainWnd();
    m_pParentWnd = parent;
    return create_window(dialogTemplate, parent ? parent->m_hWnd : nullptr, AfxGetResourceHandle()) != nullptr;
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent)
{
    m_lpDialogTemplate = dialogTemplate;
    m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

// Stores the result for DoModal only while a modal loop is set up.
void CDialog::EndDialog(int result)
{
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
        EndModalLoop(result);
    ::EndDialog(m_hWnd, result);
}

// The window's position and visibility are compared before and after default handling, which runs
// OnInitDialog. Centring happens only when the dialog was hidden, is still hidden and not a child,
// was not moved, and has no owner or a disabled one, as DoModal leaves it. A modeless dialog with
// an enabled owner is never centred.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    // The dialog manager's handling calls the dialog procedure, which runs
    // OnInitDialog.
    CRect before;
    GetWindowRect(&before);
    const bool hidden_before = !(GetStyle() & WS_VISIBLE);
    const LRESULT result = Default();
    if (!::IsWindow(m_hWnd))
        return result;
    // A modal (or unowned) dialog that OnInitDialog neither showed nor moved
    // is centred on its owner, as the class library does.
    CRect after;
    GetWindowRect(&after);
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (hidden_before && !(GetStyle() & (WS_VISIBLE | WS_CHILD)) && after.left == before.left && after.top == before.top &&
        (!owner || !::IsWindowEnabled(owner)))
        CenterWindow();
    return result;
}

// If loading fails, the dialog ends with -1, and returning FALSE skips the default focus.
BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE)) {
        helm::kernel::trace("dialog: UpdateData failed at initialisation\n");
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

// On a validation failure, the dialog stays open with focus on the control that Fail selected.
void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only plain command notifications with IDs in this range are forwarded to the thread; lower
    // IDs such as IDOK stay within the dialog.
    bool command = LOWORD(static_cast<DWORD>(nCode)) == CN_COMMAND &&
                   (HIWORD(static_cast<DWORD>(nCode)) == 0 || HIWORD(static_cast<DWORD>(nCode)) == WM_COMMAND);
    if (!command || nID < 0x8000 || nID > 0xDFFF)
        return FALSE;
    CWinThread* thread = AfxGetThread();
    return thread ? thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    return PreTranslateInput(msg);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

// An lParam of 1 tells WM_NEXTDLGCTL that wParam is a window handle; a null control does nothing.
void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), 1);
}

void CDialog::SetDefID(UINT id)
{
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

// The raw result is returned; its high word is DC_HASDEFID only when a default button exists.
DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    ::MapDialogRect(m_hWnd, rect);
}
