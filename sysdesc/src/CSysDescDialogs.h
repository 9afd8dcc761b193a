// The System Description dialogs: the main dialog with a tab per mobile,
// each mobile's page with its "General" tab and a tab per equipment, and
// each equipment's pages (its type's page and the offsets page). The
// description lives in the main dialog's record only: built from the
// default system each time, rebuilt by the OK command (Return), dropped
// with the dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afxcmn.h"

// The record the main dialog keeps.
struct SysDescMobile {
    std::string name;  // at most 16 characters
    int type = 0;      // 0 surface, 1 bottom ("Fond"), 2 neither
};
struct SysDescEquipment {
    std::string name;    // at most 16 characters
    int type = 0;        // 0 positioning, 1 motion, 2 heading, 3 magnetometer, 4 none
    std::string mobile;  // the name of the mobile that carries it
    int port = -1;       // 0-based port index, positioning only
    int second = -1;
};
struct SysDescRecord {
    std::vector<SysDescMobile> mobiles;
    std::vector<SysDescEquipment> equipment;
};

class CSysDescMainDlg;
class CSysDescMobileDlg;

// Base of every page: a child dialog that knows the tab control showing it.
class CSysDescCommonDlg : public CDialog {
public:
    CSysDescCommonDlg(UINT templateId, CWnd* parent, CTabCtrl* tabs)
        : CDialog(templateId, parent), m_nTemplate(templateId), m_pTabs(tabs)
    {
    }
    // Made as a child of `parent`, hidden, over `place`.
    bool F_CreateOn(CWnd* parent, const CRect& place);

protected:
    // Return and Escape typed in a page are the main dialog's: its record
    // is rebuilt, or it closes.
    void OnOK() override { forward(IDOK); }
    void OnCancel() override { forward(IDCANCEL); }
    void forward(UINT command);
    UINT m_nTemplate;
    CTabCtrl* m_pTabs;
};

// A type page (positioning, motion sensor, heading sensor, magnetometer):
// the port combo of the server's serial ports, empty template and option
// lists, and for positioning the positioning type.
class CSysDescEquTypeDlg : public CSysDescCommonDlg {
public:
    CSysDescEquTypeDlg(UINT templateId, CWnd* parent, CTabCtrl* tabs, const char* title)
        : CSysDescCommonDlg(templateId, parent, tabs), m_title(title)
    {
    }
    // The port index of the selected item, -1 for none.
    int F_GetPort() const;
    // Selects the item whose data is the index.
    void P_SelectPort(int index);
    void P_SelectPositioningType(int type);
    int F_GetPositioningType() const;

protected:
    BOOL OnInitDialog() override;

private:
    const char* m_title;
    CComboBox m_com;    // the port
    CComboBox m_types;  // positioning only
};

// The offsets page: seven values with two decimals.
class CSysDescEquGeoDlg : public CSysDescCommonDlg {
public:
    CSysDescEquGeoDlg(CWnd* parent, CTabCtrl* tabs);

protected:
    BOOL OnInitDialog() override;
};

// One equipment: its name, its type as four exclusive boxes, and the tabs
// of its type's page and of the offsets page.
class CSysDescEquipmentDlg : public CSysDescCommonDlg {
public:
    CSysDescEquipmentDlg(CSysDescMobileDlg* mobile, CTabCtrl* mobileTabs);
    ~CSysDescEquipmentDlg() override;

    CString F_GetName() const;
    void P_SetName(const char* name);
    int F_GetType() const { return m_nType; }
    void P_SetType(int type);
    CSysDescEquTypeDlg* F_GetTypePage(int type) { return type >= 0 && type < 4 ? m_typePages[type].get() : nullptr; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void build_tabs();
    void show_tab(int index);

    CSysDescMobileDlg* m_pMobile;
    CTabCtrl m_tabs;
    CImageList m_images;
    std::unique_ptr<CSysDescEquTypeDlg> m_typePages[4];
    std::unique_ptr<CSysDescEquGeoDlg> m_offsets;
    CSysDescCommonDlg* m_shown[2] = {nullptr, nullptr};
    int m_nType = -1;  // none built yet
};

// The "General" page of a mobile: its name and type, the equipment list and
// the catalogue of the maker's products.
class CSysDescGeneralDlg : public CSysDescCommonDlg {
    DECLARE_DYNCREATE(CSysDescGeneralDlg)

public:
    CSysDescGeneralDlg() : CSysDescCommonDlg(IDD_TEMPLATE, nullptr, nullptr) {}
    void P_Attach(CSysDescMobileDlg* mobile, CTabCtrl* mainTabs);

    CString F_GetName() const;
    void P_SetName(const char* name);
    int F_GetType() const;
    void P_SetType(int type);
    void P_ListEquipment();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    static constexpr UINT IDD_TEMPLATE = 5016;
    void add_selected();

    CSysDescMobileDlg* m_pMobile = nullptr;
    CTreeCtrl m_catalogue;
    CListCtrl m_list;
};

// One mobile: a "General" tab, then a tab per equipment.
class CSysDescMobileDlg : public CSysDescCommonDlg {
public:
    CSysDescMobileDlg(CSysDescMainDlg* main, CTabCtrl* mainTabs);
    ~CSysDescMobileDlg() override;

    CSysDescGeneralDlg& F_GetGeneral() { return *m_general; }
    int F_GetEquipmentCount() const { return int(m_equipment.size()); }
    CSysDescEquipmentDlg* F_GetEquipment(int index) { return m_equipment[size_t(index)].get(); }
    // A new equipment page, its tab selected; null when it cannot be made.
    CSysDescEquipmentDlg* F_AddEquipment(const char* name, int type);
    void P_RemoveEquipment(CSysDescEquipmentDlg* equipment);
    // Tab texts from the pages' names; the main dialog's tab too.
    void P_Refresh();
    CTabCtrl& F_GetTabs() { return m_tabs; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CSysDescCommonDlg* page_at(int index);
    void show_current(bool show);

    CSysDescMainDlg* m_pMain;
    CTabCtrl m_tabs;
    CImageList m_images;
    std::unique_ptr<CSysDescGeneralDlg> m_general;
    std::vector<std::unique_ptr<CSysDescEquipmentDlg>> m_equipment;
};

class CSysDescMainDlg : public CDialog {
public:
    explicit CSysDescMainDlg(CWnd* parent);
    ~CSysDescMainDlg() override;

    const SysDescRecord& F_GetRecord() const { return m_record; }
    int F_GetMobileCount() const { return int(m_mobiles.size()); }
    CSysDescMobileDlg* F_GetMobile(int index) { return m_mobiles[size_t(index)].get(); }
    CSysDescMobileDlg* F_AddMobile();
    void P_RemoveSelectedMobile();
    // The current tab's text, image and the remove button's state.
    void P_RefreshTab();
    CTabCtrl& F_GetTabs() { return m_tabs; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void show_current(bool show);

    SysDescRecord m_record;
    CTabCtrl m_tabs;
    CImageList m_images;
    std::vector<std::unique_ptr<CSysDescMobileDlg>> m_mobiles;
};

// The port items of the system description's and the communication
// settings' combo boxes: "COM % 02d" of every serial port the server owns
// (item data the 0-based index), sockets as "SOCK % 02d" when asked.
void P_FillPortCombo(CComboBox& combo, bool none_item, bool sockets);
