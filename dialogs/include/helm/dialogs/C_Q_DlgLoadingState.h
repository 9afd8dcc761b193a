// C_Q_DlgLoadingState: the progress of a settings load, from the number of
// commands the link has still to send, and "VARNEK_END_LOAD" to the main
// window when none is left. The bar never goes back; a remaining count above
// the total widens the total. The operator may hide the window until the
// next load. Operations return 0, or -1 while the dialog has no window.
#pragma once

#include "afxcmn.h"

class C_Q_DlgLoadingState : public CDialog {
public:
    explicit C_Q_DlgLoadingState(CWnd* parent = nullptr);
    ~C_Q_DlgLoadingState() override;

    // A load of `total` commands starts (0 hides the window).
    int F_InitProgressDlg(unsigned total);
    // `remaining` commands are left: shown while loading; 0 ends the load.
    // Outside a load a visible window is hidden, its placement saved.
    int F_UpdateDialog(unsigned remaining);
    // No load; hidden.
    int F_InitDialog();
    bool F_GetLoadInProcess() const { return m_loading; }
    // Whether the end of the load should save the settings in the sensor's
    // memory; the getter clears it.
    void P_SetSaveToProm(bool save = true) { m_saveToProm = save; }
    bool F_GetSaveToProm();

    static UINT F_GetFinChargementMsg();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose();
    // The operator's hide button.
    void OnHide();

private:
    // Saves the placement ("Window State", "LoadingState") and hides, when
    // visible; a hidden window writes nothing.
    void save_and_hide();

    CProgressCtrl m_progress;
    CProgressCtrl m_activity;
    bool m_loading = false;
    bool m_hiddenByOperator = false;
    unsigned m_total = 0;
    double m_fraction = 0;
    bool m_saveToProm = false;
    int m_activityStep = 0;

    DECLARE_MESSAGE_MAP()
};
