/*
 * Provides the base for panel dialogs: a column of collapsible pages stacked under a top
 * separator, with a bottom separator and buttons placed below them. Pages are registered with
 * P_AddPage before the window exists, created by F_MakePage once it does, and laid out by
 * P_LayoutColumn from each slot's shown and expanded flags. Pages send registered expand and
 * validate messages; WindowProc maps the sender back to its slot. Toggling expansion saves the
 * flag to the profile and lays the column out again. Placement is saved on hide under the panel's
 * key.
 */
#include "helm/app/C_Q_DlgPanel.h"

#include <cstdio>

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/C_Q_DlgLoadingState.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CLanguageTools.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/CWindowTools.h"

namespace {

constexpr const char* expanded_section = "ExpandedState";
constexpr const char* placement_section = "Window State";

}  // namespace

C_Q_DlgPanel::C_Q_DlgPanel(UINT templateId, CWnd* parent, const char* key, UINT captionId, UINT iconId)
    : CDialog(templateId, parent), m_key(key), m_captionId(captionId), m_iconId(iconId)
{
}

C_Q_TvrCtrlCmd* C_Q_DlgPanel::F_Commands() const
{
    // Returns null when no server is linked, so every caller must check it, as F_SensorType does.
    return m_links.server ? m_links.server->F_GetTvrCtrlCmd() : nullptr;
}

bool C_Q_DlgPanel::F_LoadInProcess() const
{
    return m_links.loading && m_links.loading->F_GetLoadInProcess();
}

unsigned C_Q_DlgPanel::F_SensorType() const
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    // Yields 0 when no command object is reachable.
    return commands ? commands->F_GetTvrSystemType() : 0;
}

int C_Q_DlgPanel::F_Ask(UINT textId, UINT captionId, UINT type)
{
    CStringLang text, caption;
    text.LoadString(textId);
    // A zero caption id leaves the caption string empty.
    if (captionId != 0)
        caption.LoadString(captionId);
    return ::MessageBox(m_hWnd, text, caption, type);
}

int C_Q_DlgPanel::F_PageIndex(const CWnd* page) const
{
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const C_Q_DialogRubrique* p = m_slots[i].page;
        // Matches by window handle rather than by pointer, so a temporary CWnd from FromHandle
        // still finds its page; slots whose page has no window never match.
        if (p && page && p->m_hWnd && p->m_hWnd == page->m_hWnd)
            return int(i);
    }
    return -1;
}

void C_Q_DlgPanel::P_AddPage(C_Q_DialogRubrique* page, UINT templateId, bool expandedDefault, int key)
{
    Slot slot;
    slot.page = page;
    slot.templateId = templateId;
    slot.expanded = expandedDefault;
    // Without an explicit key the slot's index is used, e.g. the third page added gets key 2; an
    // explicit key keeps the page's profile entry stable if pages are reordered.
    slot.key = key >= 0 ? key : int(m_slots.size());
    m_slots.push_back(slot);
}

bool C_Q_DlgPanel::F_MakePage(size_t index)
{
    if (index >= m_slots.size() || !m_hWnd)
        return false;
    Slot& slot = m_slots[index];
    // Asking again for a page that already exists succeeds without doing anything, so callers may
    // repeat the call.
    if (slot.page->m_hWnd)
        return true;
    if (!slot.page->Create(slot.templateId, this))
        return false;
    char key[64];
    // Joins the panel key and slot key, e.g. "OffsetSettings" and 0 give "OffsetSettings-0";
    // snprintf cuts off anything past 63 characters.
    std::snprintf(key, sizeof key, "%s-%d", m_key, slot.key);
    // The saved flag replaces the default from P_AddPage only once the page is created; with no
    // entry the default stays.
    slot.expanded = AfxGetApp()->GetProfileInt(expanded_section, key, slot.expanded ? 1 : 0) != 0;
    return true;
}

void C_Q_DlgPanel::P_SaveExpanded(size_t index)
{
    if (index >= m_slots.size())
        return;
    char key[64];
    std::snprintf(key, sizeof key, "%s-%d", m_key, m_slots[index].key);
    AfxGetApp()->WriteProfileInt(expanded_section, key, m_slots[index].expanded ? 1 : 0);
}

void C_Q_DlgPanel::P_LayoutColumn(const std::vector<int>& buttons)
{
    if (!m_hWnd)
        return;
    CWnd* top = GetDlgItem(IDC_PANEL_SEPARATOR_TOP);
    if (!top)
        return;
    CRect column;
    top->GetWindowRect(&column);
    ScreenToClient(&column);
    // Pages stack downward from the top separator's top edge, in client coordinates; pages not yet
    // created or not shown take no space.
    int y = column.top;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        if (!slot.page->m_hWnd)
            continue;
        if (!slot.shown) {
            slot.page->ShowWindow(SW_HIDE);
            continue;
        }
        if (HICON mark = load_icon(F_PageIcon(i), 16))
            ::SendDlgItemMessage(slot.page->m_hWnd, IDC_PAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(mark), 0);
        // The height depends on the expanded flag, so toggling one page moves every page and
        // button below it.
        const int height = slot.page->F_GetDisplayHeight(slot.expanded);
        slot.page->MoveWindow(column.left, y, column.Width(), height);
        slot.page->ShowWindow(SW_SHOW);
        y += height;
    }
    // The separator 10 pixels under the column, each button 20 under the
    // one before it.
    int bottom = y;
    // Keeps each control's left edge and size and moves only its top; bottom tracks the lower edge
    // of the last control placed, and a missing control leaves it unchanged.
    auto place = [&](int id, int at) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            return;
        CRect r;
        control->GetWindowRect(&r);
        ScreenToClient(&r);
        control->MoveWindow(r.left, at, r.Width(), r.Height());
        bottom = at + r.Height();
    };
    // E.g. with the column ending at y = 200, the bottom separator goes to 210 and two buttons to
    // 230 and 250.
    int at = y + 10;
    place(IDC_PANEL_SEPARATOR_BOTTOM, at);
    for (int id : buttons) {
        at += 20;
        place(id, at);
    }
    CRect window;
    GetWindowRect(&window);
    // The window height is the caption bar, both dialog frames, the last control's bottom and a
    // 30-pixel margin.
    const int height = ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + bottom + 30;
    // A panel that grows past the bottom of the work area moves up into it
    // (its buttons stay on the screen while it fits).
    CRect placed(window.TopLeft(), CSize(window.Width(), height));
    // Child panels stay where their parent puts them; only top-level ones are pulled back inside
    // the work area.
    if (!(GetStyle() & WS_CHILD))
        CWindowTools::F_RectInScreen(placed, CWindowTools::RIS_WORKAREA);
    // When the origin is unchanged the window is only resized, not moved.
    const UINT still = placed.TopLeft() == window.TopLeft() ? SWP_NOMOVE : 0;
    SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(), still | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

UINT C_Q_DlgPanel::F_PageIcon(size_t) const
{
    // Every page gets the same icon here, whatever its index.
    return IDI_PAGE_ACTIVE;
}

HICON C_Q_DlgPanel::load_icon(UINT id, int size)
{
    // The icons are the program's or this library's: the resource chain finds them.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON);
    if (!module)
        return nullptr;
    // Size 0 loads the icon at the system default size; any other size loads a shared square
    // image, which the system owns and which must not be destroyed.
    if (size == 0)
        return ::LoadIcon(module, MAKEINTRESOURCE(id));
    return static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(id), IMAGE_ICON, size, size, LR_SHARED));
}

void C_Q_DlgPanel::P_Relayout()
{
    // Lays out the column with no buttons placed below the separator.
    P_LayoutColumn({});
}

void C_Q_DlgPanel::P_Hide()
{
    if (!m_hWnd)
        return;
    if (IsWindowVisible())
        CWindowTools::F_WindowStateSave(*AfxGetApp(), *this, placement_section, m_key);
    ShowWindow(SW_HIDE);
    EndDialog(IDCANCEL);
}

BOOL C_Q_DlgPanel::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTools::F_ProcessWindow(this);
    if (m_iconId != 0) {
        m_icon = load_icon(m_iconId);
        if (m_icon)
            SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    }
    CStringLang caption;
    if (caption.LoadString(m_captionId))
        SetWindowText(caption);
    return TRUE;
}

BOOL C_Q_DlgPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PANEL_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        OnCancel();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void C_Q_DlgPanel::P_OnExpand(C_Q_DialogRubrique* page)
{
    const int index = F_PageIndex(page);
    if (index < 0)
        return;
    // Flips the flag, so each expand message toggles the page once.
    m_slots[size_t(index)].expanded = !m_slots[size_t(index)].expanded;
    P_SaveExpanded(size_t(index));
    P_Relayout();
}

LRESULT C_Q_DlgPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The page's window handle arrives in lParam; both messages, handled or not, still go on to
    // the default handling below.
    if (message == C_Q_DialogRubrique::F_GetExpandMsg() || message == C_Q_DialogRubrique::F_GetValidateMsg()) {
        CWnd* from = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        const int index = F_PageIndex(from);
        if (index >= 0) {
            C_Q_DialogRubrique* page = m_slots[size_t(index)].page;
            if (message == C_Q_DialogRubrique::F_GetExpandMsg())
                P_OnExpand(page);
            else
                P_OnValidate(page, wParam);
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
