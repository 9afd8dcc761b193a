// The Communication Settings dialog: a stack of collapsible pages, one per
// device of a sonar or seismic set-up, each choosing the I/O server's port
// (and protocol) the device arrives on. OK sends each complete page's
// choice to the server through Portlink.
#pragma once

#include <vector>

#include "afxcmn.h"
#include "helm/toolkit/CDialogResize.h"
#include "helm/toolkit/CStaticColor.h"

// The names of the server's input protocols a device of list `list` may
// use (0 to 5; the array is emptied first, a list above 5 is empty).
void P_GetProtocolList(int list, CStringArray& names);

class CConfigPageDlg : public CDialogResize {
public:
    CConfigPageDlg(UINT templateId, CWnd* parent, const char* title);
    ~CConfigPageDlg() override;

    // Whether the page's choice is complete (each page has its rule).
    virtual bool F_IsValid() = 0;
    // Complete and in conflict with no other page: the page alone decides
    // whether OK applies it.
    bool F_IsEnabled() const { return m_bEnabled; }
    void P_SetEnabled(bool enabled);
    bool F_IsExpanded() const { return m_bExpanded; }
    // A disabled page cannot be collapsed.
    void P_Expand(bool expand);
    int F_GetPageHeight(bool expanded) const;

    CComboBox& F_GetPortCombo() { return m_port; }
    void P_FillSerialPorts();
    void P_FillAllPorts();
    void P_SelectPortByNumber(int port);
    void P_SelectPortByIndex(int index);
    // The selected item's 0-based port index, -1 for "None" or nothing.
    int F_GetSelectedPort() const;
    // Appends the names (the combo emptied first when reset), each with the
    // item count as its data; the list is widened to the widest, never
    // narrowed.
    static void P_FillProtocols(CComboBox& combo, const CStringArray& names, bool reset);

    // "Varnek Serial Config Page Dialog Event : Expand" and "... : Update".
    static UINT F_GetExpandMsg();
    static UINT F_GetUpdateMsg();

    // The page's window, made hidden under `parent`.
    bool F_Make(CWnd* parent);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    // Valid when the port index lies in 0 to 31 and, with a protocol combo,
    // a protocol is selected; the settings button follows.
    bool serial_page_valid();
    CString selected_protocol() const;

    UINT m_nTemplate;
    const char* m_title;
    CStatic m_icon;
    CStaticColor m_titleStatic;
    CComboBox m_port;
    CComboBox m_protocol;  // bound only on pages that have one
    CButton m_settings;
    bool m_bEnabled = false;
    bool m_bExpanded = true;
    HICON m_valid = nullptr, m_incomplete = nullptr;

private:
    void open_settings();
};

class CConfigPageGPSDlg : public CConfigPageDlg {
public:
    explicit CConfigPageGPSDlg(CWnd* parent);
    bool F_IsValid() override;
};

class CConfigPageUSBLDlg : public CConfigPageDlg {
public:
    explicit CConfigPageUSBLDlg(CWnd* parent);
    bool F_IsValid() override { return serial_page_valid(); }
    CComboBox& F_GetProtocolCombo() { return m_protocol; }
    CString F_GetProtocol() const { return selected_protocol(); }
};

class CConfigPageATTDlg : public CConfigPageUSBLDlg {
public:
    explicit CConfigPageATTDlg(CWnd* parent);
    bool F_GetHeavePositiveDown() const { return m_bHeaveDown; }
    void P_SetHeavePositiveDown(bool down);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bHeaveDown = false;
};

class CConfigPageSBDlg : public CConfigPageUSBLDlg {
public:
    explicit CConfigPageSBDlg(CWnd* parent);
};

class CConfigPageOUTDlg : public CConfigPageDlg {
public:
    explicit CConfigPageOUTDlg(CWnd* parent);
    bool F_IsValid() override { return serial_page_valid(); }
    bool F_GetZivUda() const;
    void P_SetZivUda(bool on);
};

class CConfigSheetDlg : public CDialog {
public:
    explicit CConfigSheetDlg(CWnd* parent);
    void P_AddPage(CConfigPageDlg* page);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void check_ports();
    void layout();

    std::vector<CConfigPageDlg*> m_pages;
    std::vector<CComboBox*> m_combos;
    CWnd* m_pCaller;
};

// The whole procedure: pages of `mask` (1 ship position, 2 fish position,
// 4 attitude, 8 depth sensor, 16 information output), the server's
// current choice shown, the dialog run, the choice sent on OK. Always 0.
int F_ComConfig(HWND parent, int mask);
