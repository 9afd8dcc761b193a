// A window playing the main program's main window for the panels' tests:
// it builds the panels and gives them the link, routes the sensor's
// configuration and text answers to the panel that owns each command id,
// paces the command queue with timer 1 while connected, follows the
// start and end of a settings load (queueing the save to PROM a load asks
// for), steps the data recorder on each heading and resets the panels on
// a disconnection.
#pragma once

#include <functional>
#include <vector>

#include "afxwin.h"
#include "helm/app/C_Q_DlgIhmSettings.h"
#include "helm/app/C_Q_DlgExtCapteurSettings.h"
#include "helm/app/C_Q_DlgIOSettings.h"
#include "helm/app/C_Q_DlgInfoSysAndIhm.h"
#include "helm/app/C_Q_DlgOffsetSettings.h"
#include "helm/app/C_Q_DlgSysToolsSettings.h"
#include "helm/app/C_Q_DlgPanel.h"
#include "helm/dialogs/C_Q_DlgLoadingState.h"
#include "helm/dialogs/C_Q_DlgLogEvent.h"
#include "helm/dialogs/MonitorDialogsRes.h"
#include "helm/sensorlink/C_Q_Server.h"
#include "helm/user/testing/driver.h"

namespace helm::app::testing {

class PanelHost : public CWnd {
public:
    static constexpr UINT tick_ms = 100;  // the main window's timer 1

    explicit PanelHost(C_Q_Server& link)
        : ihm(this), info(this), io(this), offsets(this), external(this), tools(this), m_link(link)
    {
        const C_Q_PanelLinks links{&m_link, &loading, &log};
        for (C_Q_DlgPanel* panel : panels())
            panel->P_SetLinks(links);
        info.P_SetLinks(links);
    }
    std::vector<C_Q_DlgPanel*> panels() { return {&ihm, &io, &offsets, &external, &tools}; }
    std::vector<C_Q_DlgEditPanel*> edit_panels() { return {&io, &offsets, &external, &tools}; }

    // Creates the host window and the loading dialog; the app's main window.
    bool create(CWinApp& app)
    {
        if (!CreateEx(0, nullptr, "Helmsight", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr))
            return false;
        app.m_pMainWnd = this;
        return loading.Create(IDD_LOADING_STATE, this) != FALSE;
    }
    void destroy(CWinApp& app)
    {
        for (C_Q_DlgPanel* panel : panels())
            if (panel->m_hWnd)
                panel->DestroyWindow();
        if (info.m_hWnd)
            info.DestroyWindow();
        if (loading.m_hWnd)
            loading.DestroyWindow();
        app.m_pMainWnd = nullptr;
        DestroyWindow();
    }
    // Shows a panel as the main window does: created on first use.
    bool show(C_Q_DlgPanel& panel, UINT templateId)
    {
        if (!panel.m_hWnd && !panel.Create(templateId, this))
            return false;
        panel.ShowWindow(SW_SHOW);
        return true;
    }

    C_Q_DlgLoadingState loading{nullptr};
    C_Q_DlgLogEvent log{nullptr};
    C_Q_DlgIhmSettings ihm;
    C_Q_DlgInfoSysAndIhm info;
    C_Q_DlgIOSettings io;
    C_Q_DlgOffsetSettings offsets;
    C_Q_DlgExtCapteurSettings external;
    C_Q_DlgSysToolsSettings tools;

    // What the host saw.
    std::vector<int> states;      // connection states, in order
    std::vector<LPARAM> answers;  // configuration answers' ids
    int load_ends = 0;
    int ticks = 0;  // of timer 1
    int headings = 0;
    std::function<void(LPARAM)> on_answer;  // a test's hook, after the routing

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == queue_timer) {
            ++ticks;
            loading.F_UpdateDialog(m_link.F_GetTvrCtrlCmd()->F_GetTailleFifo());
            m_link.F_AskSendFrameToSystem();
        } else if (message == C_Q_Server::F_GetServerConnectionStateMessage()) {
            on_state(int(wParam));
        } else if (message == C_Q_TvrCtrlCmd::F_GetTvrStartLoadMsg()) {
            loading.F_InitProgressDlg(m_link.F_GetTvrCtrlCmd()->F_GetTailleFifo());
            relayout();
        } else if (message == C_Q_DlgLoadingState::F_GetFinChargementMsg()) {
            ++load_ends;
            relayout();
            if (loading.F_GetSaveToProm())
                m_link.F_GetTvrCtrlCmd()->F_AddNewMsgFifo(1609, 0, false, 0);
        } else if (message == C_Q_TvrCtrlCmd::F_GetTvrCnfMsg()) {
            answers.push_back(lParam);
            route_answer(int(lParam));
            if (on_answer)
                on_answer(lParam);
        } else if (message == C_Q_TvrCtrlCmd::F_GetTvrTextMsg()) {
            route_text(int(lParam));
        } else if (message == C_Q_TvrData::F_GetTvrDataMsg()) {
            if (lParam == TVR_DATA_HEADING) {
                ++headings;
                ihm.F_GetDataRecord().F_RowStep();
                ihm.F_GetDataRecord().F_RowStep();
            }
        } else {
            return CWnd::WindowProc(message, wParam, lParam);
        }
        return 0;
    }

private:
    static constexpr UINT_PTR queue_timer = 1;

    // The configuration answers by command id, to the panel that owns it.
    void route_answer(int id)
    {
        if ((id >= 1551 && id <= 1565) || (id >= 1574 && id <= 1593) || (id >= 1595 && id <= 1600))
            io.P_OnCnfAnswer(id);
        else if (id >= 1566 && id <= 1571)
            offsets.P_OnCnfAnswer(id);
        else if (id == 1594)
            external.P_OnCnfAnswer(id);
        else if (id == 1601 || id == 1602)
            tools.P_OnCnfAnswer(id);
    }
    void route_text(int id)
    {
        if (id >= 1529 && id <= 1533)
            info.F_UpdateTexts();
        else if ((id >= 1534 && id <= 1546) || (id >= 1548 && id <= 1550))
            io.P_OnTextAnswer(id);
    }
    void relayout()
    {
        for (C_Q_DlgPanel* panel : panels())
            panel->P_Relayout();
    }
    void on_state(int state)
    {
        states.push_back(state);
        C_Q_RubSerialEthernetRepSettings& page = ihm.F_GetLinkPage();
        const unsigned type = unsigned(m_link.F_GetCnxSystemType());
        if (state == SERVER_STATE_CONNECTING) {
            page.P_SelectRepConnectingCnx(type);
        } else if (state == SERVER_STATE_CONNECTED) {
            SetTimer(queue_timer, tick_ms, nullptr);
            page.P_SelectRepCnx(type, unsigned(m_link.F_GetCnxSystemState()), true);
        } else if (state == SERVER_STATE_DISCONNECTED) {
            KillTimer(queue_timer);
            loading.F_InitDialog();
            ihm.P_Reset();
            info.F_Reset();
            for (C_Q_DlgEditPanel* panel : edit_panels())
                panel->P_Reset();
            page.P_SelectRepCnx(type, unsigned(m_link.F_GetCnxSystemState() > 0 ? m_link.F_GetCnxSystemState() : 0), false);
        }
    }

    C_Q_Server& m_link;
};

// The operator unfolds a folded page by a click on its title strip; true
// once it is unfolded.
[[nodiscard]] inline bool unfold(C_Q_DlgPanel& panel, int page)
{
    if (panel.F_IsExpanded(page))
        return true;
    CRect r;
    panel.F_GetPageWindow(page)->GetWindowRect(&r);
    helm::user::testing::click_at(POINT{r.CenterPoint().x, r.top + 4});
    helm::user::testing::pump_until_idle();
    return panel.F_IsExpanded(page);
}

}  // namespace helm::app::testing
