// C_Q_DlgMain: the main window of the program. It finds or starts the I/O
// server, reconnects the last link from "Parameters", turns each data
// message of the sensor link into texts for the data viewer, the compass
// rose, the graph, the expert view and the data recorder, routes every
// configuration and text answer to the panel that owns its command id,
// paces the command queue (timer 1, 100 ms, while connected), resets the
// displays when no heading came for 5 s (timer 2) and runs the close
// sequence with its question.
#pragma once

#include "afxcmn.h"
#include "helm/app/C_Q_DlgExpertView.h"
#include "helm/app/C_Q_DlgExtCapteurSettings.h"
#include "helm/app/C_Q_DlgIOSettings.h"
#include "helm/app/C_Q_DlgIhmSettings.h"
#include "helm/app/C_Q_DlgInfoSysAndIhm.h"
#include "helm/app/C_Q_DlgOffsetSettings.h"
#include "helm/app/C_Q_DlgStatus.h"
#include "helm/app/C_Q_DlgSysToolsSettings.h"
#include "helm/app/C_Q_MainApp.h"
#include "helm/dialogs/C_Q_DlgLogo.h"
#include "helm/dialogs/C_Q_DlgStateRepeater.h"
#include "helm/toolkit/CButtonPin.h"
#include "helm/toolkit/CDialogTopMost.h"

class C_Q_DlgMain : public CDialogTopMost {
public:
    static constexpr UINT_PTR queue_timer = 1;     // 100 ms while connected
    static constexpr UINT_PTR watchdog_timer = 2;  // 5 s without a heading
    static constexpr UINT queue_ms = 100;
    static constexpr UINT watchdog_ms = 5000;

    // `app` owns the link and the monitoring dialogs.
    explicit C_Q_DlgMain(C_Q_MainApp& app, CWnd* parent = nullptr);
    ~C_Q_DlgMain() override;

    // The panels and fixed dialogs, for the program's own use and its tests.
    C_Q_DlgIhmSettings& F_GetIhmSettings() { return m_ihmSettings; }
    C_Q_DlgInfoSysAndIhm& F_GetInfo() { return m_info; }
    C_Q_DlgOffsetSettings& F_GetOffsets() { return m_offsets; }
    C_Q_DlgIOSettings& F_GetIO() { return m_io; }
    C_Q_DlgExtCapteurSettings& F_GetExternal() { return m_external; }
    C_Q_DlgSysToolsSettings& F_GetSysTools() { return m_sysTools; }
    C_Q_DlgExpertView& F_GetExpertView() { return m_expertView; }
    C_Q_DlgStatus& F_GetStatus() { return m_status; }
    C_Q_DlgStateRepeater& F_GetStateText() { return m_stateText; }
    // The state text last shown ("Connecting...", "Connected"...).
    const CString& F_GetStateString() const { return m_stateString; }
    bool F_IsConnecting() const { return m_connecting; }
    int F_GetClosePending() const { return m_closePending; }
    CToolTipCtrl& F_GetToolTip() { return m_toolTip; }

    // Told each time the state text changes and each heading shown (the
    // program prints them when it runs without a display).
    static inline void (*s_onState)(const char* text) = nullptr;
    static inline void (*s_onHeading)(const char* text) = nullptr;
    // Told the main window when it opens and null when it has closed.
    static inline void (*s_onOpen)(HWND window) = nullptr;

    // Posted to the main window when the program is told to end (a
    // termination signal): the close sequence runs as after a Yes.
    static constexpr UINT end_request_message = WM_APP + 1;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnTimer(UINT_PTR id);
    LRESULT OnCloseMessage(WPARAM wParam, LPARAM lParam);
    void OnSysCommand(UINT id, LPARAM lParam);

private:
    LRESULT on_server_start(WPARAM id);
    void on_connection_state(WPARAM state);
    void on_event(WPARAM state, LPARAM category);
    void on_load_start();
    void on_load_end();
    LRESULT on_data(LPARAM kind);
    LRESULT on_text_answer(int id);
    LRESULT on_cnf_answer(int id);
    void on_watchdog();
    // The close sequence after the operator's Yes.
    void close_confirmed();
    void finish_close();

    void show_link_panel();
    void show_panel(CDialog& panel, UINT templateId);
    void place(CDialog& dialog, UINT templateId, int placeholder, CWnd* parent);
    void dock_rose(bool docked);
    void set_state(UINT textId);
    void reset_displays();
    void relayout_panels();
    void write_link_to_profile();
    // One value in a format of the string table, bounded.
    CString format(UINT formatId, double value) const;

    C_Q_MainApp& m_app;
    HICON m_hIcon = nullptr;
    CStatic m_placeDataViewer, m_placeStatus, m_placeRose, m_placeLog, m_placeLogo, m_placeState;
    CButton m_buttons[9];
    CButtonPin m_buttonPin;
    CButtonMin m_buttonMin;
    CRect m_initialRect;

    C_Q_DlgIhmSettings m_ihmSettings;
    C_Q_DlgInfoSysAndIhm m_info;
    C_Q_DlgOffsetSettings m_offsets;
    C_Q_DlgLogo m_logo;
    C_Q_DlgStateRepeater m_stateText;
    C_Q_DlgExpertView m_expertView;
    C_Q_DlgExtCapteurSettings m_external;
    C_Q_DlgSysToolsSettings m_sysTools;
    C_Q_DlgIOSettings m_io;
    C_Q_DlgStatus m_status;

    int m_closePending = 0;
    bool m_closed = false;  // the close finished: the modal loop ends
    bool m_connecting = false;
    CToolTipCtrl m_toolTip;
    CString m_stateString;

    DECLARE_MESSAGE_MAP()
};
