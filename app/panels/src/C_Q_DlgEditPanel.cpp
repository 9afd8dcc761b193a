/*
 * Panels whose pages edit the sensor's settings. Each Group ties a page, and the validate codes
 * that page posts, to fields of two settings copies: the sensor's values (F_Read) and the edited
 * copy (F_Edited). A page's change rebuilds the group's edited values from the sensor's with the
 * page's values over them, and marks the group edited when they differ. Send queues the set
 * command of each edited group whose page is shown, and keeps the pages disabled until their
 * answers arrive. An answer refreshes the groups that list its id; once no group waits, a
 * save_to_prom command is queued. Cancel and the close box drop the edits, after asking.
 */
#include "helm/app/C_Q_DlgEditPanel.h"

#include <algorithm>

#include "helm/app/PanelsRes.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/toolkit/CWindowTools.h"

C_Q_DlgEditPanel::C_Q_DlgEditPanel(UINT templateId, CWnd* parent, const char* key, UINT captionId, UINT iconId)
    : C_Q_DlgPanel(templateId, parent, key, captionId, iconId)
{
}

sTVR_SETTINGS* C_Q_DlgEditPanel::F_Read() const
{
    // Null while the panel has no link; every caller below then does nothing.
    C_Q_TvrCtrlCmd* commands = F_Commands();
    return commands ? commands->F_GetAllTvrCnfSys() : nullptr;
}

sTVR_SETTINGS* C_Q_DlgEditPanel::F_Edited() const
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    return commands ? commands->F_GetAllTvrCnfIhm() : nullptr;
}

void C_Q_DlgEditPanel::P_SetPageActions(size_t page, PageActions actions)
{
    // Grows the vector so pages can be given actions in any order; entries left between hold empty
    // functions, which P_EnablePages and P_Reset test before calling.
    if (m_pageActions.size() <= page)
        m_pageActions.resize(page + 1);
    m_pageActions[page] = std::move(actions);
}

std::vector<int> C_Q_DlgEditPanel::F_Buttons() const
{
    // P_LayoutColumn places the buttons in this order, so Send comes first, under the separator,
    // and Cancel 20 pixels below it.
    return {IDC_PANEL_SEND, IDC_PANEL_CANCEL};
}

void C_Q_DlgEditPanel::P_ChoosePages()
{
    // By default every page of the column is shown; a panel whose pages depend on the sensor or on
    // a selection overrides this.
    for (Slot& slot : m_slots)
        slot.shown = true;
}

BOOL C_Q_DlgEditPanel::OnInitDialog()
{
    C_Q_DlgPanel::OnInitDialog();
    // The column is laid out and the height fitted before the saved placement is applied.
    P_Relayout();
    CWindowTools::F_WindowStateLoad(*AfxGetApp(), *this, "Window State", m_key, false, true);
    return TRUE;
}

void C_Q_DlgEditPanel::P_Relayout()
{
    // Without a window there is nothing to lay out; P_Reset may call this before the panel was
    // first opened.
    if (!m_hWnd)
        return;
    // Every existing page is hidden first, so a page the new choice leaves out does not stay
    // visible; the chosen ones are created, filled, given the sensor's values, and only then laid
    // out.
    for (Slot& slot : m_slots)
        if (slot.page->m_hWnd)
            slot.page->ShowWindow(SW_HIDE);
    P_ChoosePages();
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].shown)
            F_MakePage(i);
    P_FillLists();
    P_Refresh(0, false);
    P_LayoutColumn(F_Buttons());
}

void C_Q_DlgEditPanel::P_OnValidate(C_Q_DialogRubrique* page, WPARAM code)
{
    sTVR_SETTINGS* read = F_Read();
    sTVR_SETTINGS* edited = F_Edited();
    const int index = F_PageIndex(page);
    if (!read || !edited || index < 0)
        return;
    // A group reacts to its own page's codes, or to a (page, code) pair listed in otherCodes when
    // one of its fields sits on another page.
    const std::pair<size_t, WPARAM> trigger{size_t(index), code};
    for (Group& group : m_groups) {
        const bool own =
            group.page == size_t(index) && std::find(group.codes.begin(), group.codes.end(), code) != group.codes.end();
        if (!own && std::find(group.otherCodes.begin(), group.otherCodes.end(), trigger) == group.otherCodes.end())
            continue;
        // The group's edited copy is the sensor's, with the page's values over it.
        group.copy(*edited, *read);
        // If the operator changes a value and then puts the sensor's value back, same() holds and
        // the group is no longer edited.
        group.read(*edited);
        group.edited = !group.same(*edited, *read);
    }
}

bool C_Q_DlgEditPanel::F_QueueIfEdited(size_t index)
{
    C_Q_TvrCtrlCmd* commands = F_Commands();
    if (!commands || index >= m_groups.size())
        return false;
    Group& group = m_groups[index];
    // Edits on a page that is not shown now (another tab, say) are not sent.
    if (!group.edited || !F_PageShown(group.page))
        return false;
    // The group is now waiting for its answer; P_Refresh clears sent when that answer comes, which
    // also lets the save_to_prom command go out.
    commands->F_AddNewMsgFifo(group.sendId, 1, false, set_resend_ms);
    group.edited = false;
    group.sent = true;
    return true;
}

void C_Q_DlgEditPanel::P_DropEdit(size_t index)
{
    sTVR_SETTINGS* read = F_Read();
    sTVR_SETTINGS* edited = F_Edited();
    if (!read || !edited || index >= m_groups.size())
        return;
    Group& group = m_groups[index];
    // The edited copy takes the sensor's values back; the page shows them only if it is in the
    // column.
    group.copy(*edited, *read);
    group.edited = false;
    if (F_PageShown(group.page))
        group.show(*read);
}

bool C_Q_DlgEditPanel::F_HasShownEdits() const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [this](const Group& g) { return g.edited && F_PageShown(g.page); });
}

void C_Q_DlgEditPanel::P_Send()
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        F_QueueIfEdited(i);
    P_AfterSend();
}

void C_Q_DlgEditPanel::P_AfterSend()
{
    // Pages stay disabled while any queued group still waits for its answer.
    m_sendPending = std::any_of(m_groups.begin(), m_groups.end(), [](const Group& g) { return g.sent; });
    P_EnablePages(!m_sendPending && !F_LoadInProcess());
}

void C_Q_DlgEditPanel::P_OnCnfAnswer(int id)
{
    P_Refresh(id, false);
}

void C_Q_DlgEditPanel::P_Refresh(int id, bool dropEdits)
{
    sTVR_SETTINGS* read = F_Read();
    sTVR_SETTINGS* edited = F_Edited();
    if (!read || !edited)
        return;
    for (Group& group : m_groups) {
        // Id 0 stands for every group (used at layout and on close); otherwise only groups listing
        // that answer id are refreshed.
        const bool answered =
            id == 0 || std::find(group.answerIds.begin(), group.answerIds.end(), id) != group.answerIds.end();
        // A group whose values the sensor has not marked valid keeps all its flags, so a send it
        // is part of stays pending.
        if (!answered || !group.valid(*read))
            continue;
        // What the operator is editing stays as typed until sent or cancelled.
        if (group.edited && !dropEdits)
            continue;
        group.copy(*edited, *read);
        if (F_PageShown(group.page))
            group.show(*read);
        group.edited = false;
        group.sent = false;
        group.unconfirmed = false;
    }
    // The last awaited answer has come: the sent settings are then saved once, by a single
    // save_to_prom command.
    if (m_sendPending && std::none_of(m_groups.begin(), m_groups.end(), [](const Group& g) { return g.sent; })) {
        m_sendPending = false;
        if (C_Q_TvrCtrlCmd* commands = F_Commands())
            commands->F_AddNewMsgFifo(save_to_prom, 0, false, 0);
    }
    P_EnablePages(!F_LoadInProcess() && !m_sendPending);
}

void C_Q_DlgEditPanel::P_EnablePages(bool enable)
{
    if (!m_hWnd)
        return;
    // Only pages whose windows exist and that were given an enable action are switched.
    for (size_t i = 0; i < m_slots.size() && i < m_pageActions.size(); ++i)
        if (m_slots[i].page->m_hWnd && m_pageActions[i].enable)
            m_pageActions[i].enable(enable);
    // The hook that switches the panel's own controls, here the Send button.
    P_OnEnable(enable);
}

void C_Q_DlgEditPanel::P_OnEnable(bool enable)
{
    if (CWnd* send = GetDlgItem(IDC_PANEL_SEND))
        send->EnableWindow(enable);
}

void C_Q_DlgEditPanel::P_Reset()
{
    m_sendPending = false;
    for (Group& group : m_groups) {
        group.edited = false;
        group.sent = false;
        group.unconfirmed = true;
    }
    for (size_t i = 0; i < m_slots.size() && i < m_pageActions.size(); ++i)
        if (m_pageActions[i].init)
            m_pageActions[i].init();
    // Pages are disabled until the sensor's values have come back.
    P_EnablePages(false);
    if (m_hWnd) {
        P_Relayout();
        // P_Relayout ends in P_Refresh, which may re-enable the pages now that m_sendPending is
        // false; they are disabled again.
        P_EnablePages(false);
    }
}

BOOL C_Q_DlgEditPanel::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PANEL_SEND && HIWORD(wParam) == BN_CLICKED) {
        P_Send();
        return TRUE;
    }
    return C_Q_DlgPanel::OnCommand(wParam, lParam);
}

UINT C_Q_DlgEditPanel::F_CloseQuestion(bool) const
{
    return IDS_CANCEL_ANYWAY;
}

void C_Q_DlgEditPanel::P_Close(bool byCloseBox)
{
    // The question is asked only when a sensor type is known, no load is running and a shown page
    // holds edits; any answer but Yes keeps the panel open with its edits.
    if (F_SensorType() != 0 && !F_LoadInProcess() && F_HasShownEdits() &&
        F_Ask(F_CloseQuestion(byCloseBox), m_captionId, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // dropEdits restores every answered, valid group from the sensor's values, edited or not,
    // before the panel is hidden.
    P_Refresh(0, true);
    P_Hide();
}

void C_Q_DlgEditPanel::OnCancel()
{
    P_Close(false);
}

LRESULT C_Q_DlgEditPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The close box asks the same question as Cancel, with byCloseBox set so a panel can word it
    // differently; the message is not passed on to the base.
    if (message == WM_CLOSE) {
        P_Close(true);
        return 0;
    }
    return C_Q_DlgPanel::WindowProc(message, wParam, lParam);
}
