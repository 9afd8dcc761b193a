// C_Q_DlgGraph: the last seconds of heading, roll, pitch and heave (or the
// speed norm) as time plots in the attitude and heading gauge, reached
// through CFt. The main window feeds it one sample at a time by curve
// (1 roll, 2 pitch, 3 heave or speed norm, 4 heading) with the record's
// time in milliseconds; the plot manager hands the gauge its visible window
// at most twice a second, and what came after the last redraw once no
// sample has come for a refresh period (a one-shot timer restarted by each
// sample), so the curves reach the newest samples when data stop or come
// slowly. Its placement is kept in the application's
// profile, section "Window State", key "Graph". Samples are ignored while
// the dialog or its gauge has no window.
#pragma once

#include <cstdint>

#include "afxwin.h"
#include "helm/dialogs/CFt.h"
#include "helm/dialogs/C_Q_GraphManager.h"

class C_Q_DlgGraph : public CDialog {
public:
    explicit C_Q_DlgGraph(CWnd* parent = nullptr);
    // Saves the placement and hides the dialog when it is visible.
    ~C_Q_DlgGraph() override;

    // 1 makes the fourth plot the speed norm in knots, any other type the
    // heave in metres. Called before the window is made.
    void P_SetTypeRepeater(unsigned short type);
    void P_UpdateFtView(unsigned curve, float value, std::int32_t timeMs);
    // When visible: saves the placement and hides the dialog.
    void P_SaveParamIhm();

    CFt& gauge() { return m_ft; }
    C_Q_GraphManager& manager() { return m_manager; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnTimer(UINT_PTR id);

private:
    void save_placement();

    CFt m_ft;
    C_Q_GraphManager m_manager;
    unsigned short m_type = 1;

    DECLARE_MESSAGE_MAP()
};
