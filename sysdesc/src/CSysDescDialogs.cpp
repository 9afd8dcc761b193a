/*
 * Builds the System Description dialog tree: a main dialog with a tab per mobile, each mobile page
 * with a General tab and a tab per equipment, and each equipment page with its type page and the
 * offsets page. Every page is a modeless child, made hidden over a placeholder's rectangle and
 * shown or hidden by hand when its tab control's selection changes. Name edits, type boxes and add
 * or remove actions call back up through P_Refresh and P_RefreshTab, so tab texts, tab images and
 * the equipment list follow the pages. The main dialog fills its pages from its record at start,
 * and OnOK writes them back into it.
 */
#include "CSysDescDialogs.h"

#include "SetupdeskRes.h"
#include "helm/portlink/server_client.h"
#include "helm/toolkit/CStringLang.h"

namespace {

// Loads string id from the module that helm_this_module returns, not from the program's own
// resources.
CString library_string(UINT id)
{
    CStringLang text;
    text.LoadString(helm_this_module(), id);
    return text;
}

// The rectangle of a hidden placeholder in its dialog's client area.
CRect place_of(CWnd& dialog, UINT id)
{
    CRect rect;
    if (CWnd* place = dialog.GetDlgItem(id)) {
        place->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
    }
    return rect;
}

// A page's tab control bound, with its images from a strip of 16-pixel
// pictures of the library.
void setup_tabs(CDialog& page, CTabCtrl& tabs, UINT id, CImageList& images, UINT bitmap)
{
    // Magenta pixels of the strip become transparent. If the bitmap cannot be loaded, the tabs get
    // an empty image list.
    tabs.SubclassDlgItem(id, &page);
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 1);
    if (HBITMAP strip = LoadBitmap(helm_this_module(), MAKEINTRESOURCE(bitmap))) {
        ImageList_AddMasked(images.m_hImageList, strip, RGB(255, 0, 255));
        DeleteObject(strip);
    }
    tabs.SetImageList(&images);
}

// A name edit emptied by the program (not typed empty by the operator)
// gets the default name `format` of `number`; true then, as that change
// comes back as a notification of its own.
bool default_name(CWnd& page, UINT id, const char* format, int number)
{
    CWnd* edit = page.GetDlgItem(id);
    // Returns false when the edit is absent, holds text, or was changed by typing (EM_GETMODIFY).
    // An operator who clears the field therefore keeps it empty.
    if (!edit || edit->GetWindowTextLength() != 0 || edit->SendMessage(EM_GETMODIFY))
        return false;
    CString name;
    name.Format(format, number);
    // This SetWindowText raises EN_CHANGE again. The text is no longer empty then, so that second
    // pass returns false and the caller refreshes.
    edit->SetWindowText(name);
    return true;
}

void set_tab(CTabCtrl& tabs, int index, const char* text, int image)
{
    TCITEM item{};
    // An image below zero leaves the tab's current image untouched, as P_Refresh does for
    // equipment tabs.
    item.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0);
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    tabs.SetItem(index, &item);
}

CString window_text(const CWnd& window)
{
    CString text;
    // A page that was never created gives an empty text.
    if (window.m_hWnd)
        window.GetWindowText(text);
    return text;
}

// The equipment of the catalogue (strings 200 to 204): its type and, for
// positioning, its positioning type.
struct CatalogueEntry {
    int type, positioning;
};
// Indexed by the catalogue tree's item data. type follows SysDescEquipment::type, and positioning
// is the item to select in the positioning-type combo, -1 for none.
constexpr CatalogueEntry catalogue[IDS_CATALOGUE_COUNT] = {
    {1, -1},  // Talvor: motion sensor
    {0, 1},   // Quillo: positioning, inertial
    {0, 2},   // Ribo: positioning, USBL
    {3, -1},  // Kerro: magnetometer
    {0, 2},   // Morvella: positioning, USBL
};

}  // namespace

void P_FillPortCombo(CComboBox& combo, bool none_item, bool sockets)
{
    combo.ResetContent();
    if (none_item) {
        const int item = combo.AddString(library_string(IDS_NO_PORT));
        // The no-port item carries -1, the same value F_GetPort returns when nothing is selected.
        combo.SetItemData(item, DWORD_PTR(-1));
    }
    const CString com = library_string(IDS_COM_PORT), sock = library_string(IDS_SOCK_PORT);
    // COM ports 1 to 32 get item data 0 to 31, so COM 3 stores 2. Ports that F_IsPortDispo rejects
    // are left out.
    for (int port = 1; port <= 32; ++port) {
        if (!F_IsPortDispo(port))
            continue;
        CString text;
        text.Format(com, port);
        combo.SetItemData(combo.AddString(text), DWORD_PTR(port - 1));
    }
    // Sockets 1 to 5 are asked as port numbers 33 to 37 and stored as 32 to 36. This continues the
    // same 0-based index after the COM ports.
    for (int socket = 1; sockets && socket <= 5; ++socket) {
        if (!F_IsPortDispo(32 + socket))
            continue;
        CString text;
        text.Format(sock, socket);
        combo.SetItemData(combo.AddString(text), DWORD_PTR(socket + 31));
    }
}

bool CSysDescCommonDlg::F_CreateOn(CWnd* parent, const CRect& place)
{
    // Create is modeless, so the page's OnInitDialog has run before this returns.
    if (!Create(m_nTemplate, parent))
        return false;
    // The page stays hidden; its owner shows it when its tab is selected.
    SetWindowPos(&CWnd::wndTop, place.left, place.top, place.Width(), place.Height(), SWP_HIDEWINDOW);
    return true;
}

void CSysDescCommonDlg::forward(UINT command)
{
    // A page that is itself top-level has nowhere to forward to, so the key is dropped.
    if (CWnd* top = GetTopLevelParent(); top && top != this)
        top->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
}

// --- type pages -------------------------------------------------------

BOOL CSysDescEquTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_title);
    // Templates differ per type. Only a template that holds the port combo or the positioning-type
    // combo gets that combo filled.
    if (GetDlgItem(IDC_SD_COM)) {
        m_com.SubclassDlgItem(IDC_SD_COM, this);
        P_FillPortCombo(m_com, false, false);
    }
    if (GetDlgItem(IDC_SD_POSITIONING_TYPE)) {
        m_types.SubclassDlgItem(IDC_SD_POSITIONING_TYPE, this);
        // Item data equals position here, so selecting by index in P_SelectPositioningType and
        // returning the index in F_GetPositioningType both match the type number.
        for (int t = 0; t < 3; ++t)
            m_types.SetItemData(m_types.AddString(library_string(IDS_POSITIONING_TYPE_BASE + t)), DWORD_PTR(t));
        m_types.SetCurSel(0);
    }
    return TRUE;
}

int CSysDescEquTypeDlg::F_GetPort() const
{
    if (!m_com.m_hWnd || m_com.GetCurSel() < 0)
        return -1;
    return int(m_com.GetItemData(m_com.GetCurSel()));
}

void CSysDescEquTypeDlg::P_SelectPort(int index)
{
    // The combo starts with nothing selected. An index no item carries, such as a port
    // F_IsPortDispo rejected, leaves the selection as it was.
    for (int i = 0; m_com.m_hWnd && i < m_com.GetCount(); ++i) {
        if (int(m_com.GetItemData(i)) == index)
            m_com.SetCurSel(i);
    }
}

void CSysDescEquTypeDlg::P_SelectPositioningType(int type)
{
    if (m_types.m_hWnd)
        m_types.SetCurSel(type);
}

int CSysDescEquTypeDlg::F_GetPositioningType() const
{
    return m_types.m_hWnd ? m_types.GetCurSel() : -1;
}

CSysDescEquGeoDlg::CSysDescEquGeoDlg(CWnd* parent, CTabCtrl* tabs)
    : CSysDescCommonDlg(IDD_SYSDESC_OFFSETS, parent, tabs)
{
}

BOOL CSysDescEquGeoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Offsets");
    CString format, text;
    // Builds "%.02lf", so each of the seven consecutive offset edits starts as "0.00".
    format.Format("%%.0%ulf", 2u);
    text.Format(format, 0.0);
    for (UINT id = IDC_SD_OFFSET_FIRST; id < IDC_SD_OFFSET_FIRST + 7; ++id)
        SetDlgItemText(id, text);
    return TRUE;
}

// --- equipment page ---------------------------------------------------

namespace {
// These arrays share one index: type number t picks the check box, the page template and the page
// title.
constexpr UINT type_boxes[4] = {IDC_SD_TYPE_POSITIONING, IDC_SD_TYPE_MOTION, IDC_SD_TYPE_HEADING,
                                IDC_SD_TYPE_MAGNETOMETER};
constexpr UINT type_templates[4] = {IDD_SYSDESC_POSITIONING, IDD_SYSDESC_ATTITUDE, IDD_SYSDESC_HEADING,
                                    IDD_SYSDESC_MAGNETOMETER};
constexpr const char* type_titles[4] = {"Positionning", "Motion Sensor", "Heading Sensor", "Magnetometer"};
}  // namespace

CSysDescEquipmentDlg::CSysDescEquipmentDlg(CSysDescMobileDlg* mobile, CTabCtrl* mobileTabs)
    : CSysDescCommonDlg(IDD_SYSDESC_EQUIPMENT, mobile, mobileTabs), m_pMobile(mobile)
{
}

CSysDescEquipmentDlg::~CSysDescEquipmentDlg()
{
    // Child pages are destroyed before this dialog's own window.
    for (auto& page : m_typePages) {
        if (page && page->m_hWnd)
            page->DestroyWindow();
    }
    if (m_offsets && m_offsets->m_hWnd)
        m_offsets->DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSysDescEquipmentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("Equipment");
    setup_tabs(*this, m_tabs, IDC_SD_PAGE_TABS, m_images, IDB_EQUIPMENT_TABS);
    const CRect place = place_of(*this, IDC_SD_EQUIPMENT_PLACE);
    for (int t = 0; t < 4; ++t) {
        auto page = std::make_unique<CSysDescEquTypeDlg>(type_templates[t], this, &m_tabs, type_titles[t]);
        // A page whose template fails to create stays null, and build_tabs and F_GetTypePage then
        // see null for that type.
        if (page->F_CreateOn(this, place))
            m_typePages[t] = std::move(page);
    }
    auto offsets = std::make_unique<CSysDescEquGeoDlg>(this, &m_tabs);
    if (offsets->F_CreateOn(this, place))
        m_offsets = std::move(offsets);
    // m_nType is still -1, so the clamped type 0 differs from it and build_tabs runs.
    P_SetType(4);  // none checked yet: the positioning page
    return TRUE;
}

CString CSysDescEquipmentDlg::F_GetName() const
{
    CString text;
    GetDlgItemText(IDC_SD_EQUIPMENT_NAME, text);
    return text;
}

void CSysDescEquipmentDlg::P_SetName(const char* name)
{
    SetDlgItemText(IDC_SD_EQUIPMENT_NAME, name ? name : "");
}

void CSysDescEquipmentDlg::P_SetType(int type)
{
    if (type < 0 || type > 3)
        type = 0;  // none checked shows as positioning
    // Setting every box keeps the four boxes exclusive.
    for (int t = 0; t < 4; ++t)
        CheckDlgButton(type_boxes[t], t == type ? BST_CHECKED : BST_UNCHECKED);
    // An unchanged type keeps the current tabs and the page shown.
    if (type == m_nType)
        return;
    m_nType = type;
    build_tabs();
}

void CSysDescEquipmentDlg::build_tabs()
{
    for (CSysDescCommonDlg* page : m_shown) {
        if (page)
            page->ShowWindow(SW_HIDE);
    }
    m_tabs.DeleteAllItems();
    // Tab 0 is the type page of m_nType and tab 1 the offsets page. Their texts are the pages'
    // window titles, and their images are 1 and 2 of the strip.
    m_shown[0] = m_typePages[m_nType].get();
    m_shown[1] = m_offsets.get();
    for (int i = 0; i < 2; ++i) {
        if (m_shown[i])
            m_tabs.InsertItem(i, window_text(*m_shown[i]), i + 1);
    }
    m_tabs.SetCurSel(0);
    show_tab(0);
}

void CSysDescEquipmentDlg::show_tab(int index)
{
    for (int i = 0; i < 2; ++i) {
        if (m_shown[i])
            m_shown[i]->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
    }
}

BOOL CSysDescEquipmentDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_SD_EQUIPMENT_NAME && code == EN_CHANGE) {
        // The number is the mobile's tab index, which already starts at 1 because tab 0 is
        // General. The first equipment therefore becomes "Equipment 1".
        if (!default_name(*this, id, "Equipment %d", m_pTabs ? m_pTabs->GetCurSel() : 0))
            m_pMobile->P_Refresh();
        return TRUE;
    }
    for (int t = 0; t < 4; ++t) {
        if (id == type_boxes[t] && code == BN_CLICKED) {
            // P_SetType re-checks the boxes and rebuilds this page's tabs only if the type
            // changed.
            P_SetType(t);
            m_pMobile->P_Refresh();
            return TRUE;
        }
    }
    if (id == IDC_SD_REMOVE_EQUIPMENT && code == BN_CLICKED) {
        m_pMobile->P_RemoveEquipment(this);  // deletes this page: nothing after
        return TRUE;
    }
    return CSysDescCommonDlg::OnCommand(wParam, lParam);
}

BOOL CSysDescEquipmentDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->hwndFrom == m_tabs.m_hWnd && hdr->code == TCN_SELCHANGE) {
        // build_tabs shows tab 0 itself, and later tab changes are handled here.
        show_tab(m_tabs.GetCurSel());
        return TRUE;
    }
    return CSysDescCommonDlg::OnNotify(wParam, lParam, result);
}

// --- general page -----------------------------------------------------

IMPLEMENT_DYNCREATE(CSysDescGeneralDlg, CDialog)

void CSysDescGeneralDlg::P_Attach(CSysDescMobileDlg* mobile, CTabCtrl* mainTabs)
{
    // Must be called before the page is created, because OnInitDialog already uses m_pMobile. The
    // tab control kept here is the main dialog's, not the mobile's.
    m_pMobile = mobile;
    m_pTabs = mainTabs;
}

BOOL CSysDescGeneralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("General");
    m_catalogue.SubclassDlgItem(IDC_SD_CATALOGUE, this);
    m_list.SubclassDlgItem(IDC_SD_EQUIPMENT_LIST, this);
    m_list.InsertColumn(0, "Equipment", LVCFMT_LEFT, 140);
    HTREEITEM first = nullptr;
    for (int i = 0; i < IDS_CATALOGUE_COUNT; ++i) {
        HTREEITEM item = m_catalogue.InsertItem(library_string(IDS_CATALOGUE_BASE + i));
        // The item data is the catalogue index that add_selected checks and looks up in catalogue.
        m_catalogue.SetItemData(item, DWORD_PTR(i));
        if (!first)
            first = item;
    }
    m_catalogue.SelectItem(first);
    // A new mobile starts as surface.
    P_SetType(0);
    if (m_pMobile)
        m_pMobile->P_Refresh();
    return TRUE;
}

CString CSysDescGeneralDlg::F_GetName() const
{
    CString text;
    GetDlgItemText(IDC_SD_MOBILE_NAME, text);
    return text;
}

void CSysDescGeneralDlg::P_SetName(const char* name)
{
    SetDlgItemText(IDC_SD_MOBILE_NAME, name ? name : "");
}

int CSysDescGeneralDlg::F_GetType() const
{
    if (IsDlgButtonChecked(IDC_SD_SURFACE))
        return 0;
    if (IsDlgButtonChecked(IDC_SD_BOTTOM))
        return 1;
    // Neither box checked gives 2, the state P_SetType(2) produces by clearing both boxes.
    return 2;
}

void CSysDescGeneralDlg::P_SetType(int type)
{
    CheckDlgButton(IDC_SD_SURFACE, type == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SD_BOTTOM, type == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CSysDescGeneralDlg::P_ListEquipment()
{
    // While the list or the mobile is missing, as during creation, this does nothing.
    if (!m_list.m_hWnd || !m_pMobile)
        return;
    m_list.DeleteAllItems();
    for (int i = 0; i < m_pMobile->F_GetEquipmentCount(); ++i)
        m_list.InsertItem(i, m_pMobile->F_GetEquipment(i)->F_GetName());
}

void CSysDescGeneralDlg::add_selected()
{
    HTREEITEM item = m_catalogue.GetSelectedItem();
    if (!item || !m_pMobile)
        return;
    const int index = int(m_catalogue.GetItemData(item));
    if (index < 0 || index >= IDS_CATALOGUE_COUNT)
        return;
    const CatalogueEntry& entry = catalogue[index];
    // Example: index 2's entry {0, 2} adds positioning equipment, then selects positioning-type
    // item 2 on its positioning page.
    CSysDescEquipmentDlg* page = m_pMobile->F_AddEquipment(library_string(IDS_CATALOGUE_BASE + index), entry.type);
    if (page && entry.positioning >= 0) {
        if (CSysDescEquTypeDlg* positioning = page->F_GetTypePage(0))
            positioning->P_SelectPositioningType(entry.positioning);
    }
}

BOOL CSysDescGeneralDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_SD_MOBILE_NAME && code == EN_CHANGE) {
        // The main tab index starts at 0, so one is added: the first mobile defaults to "Mobile
        // 1".
        if (!default_name(*this, id, "Mobile %d", (m_pTabs ? m_pTabs->GetCurSel() : 0) + 1) && m_pMobile)
            m_pMobile->P_Refresh();
        return TRUE;
    }
    if ((id == IDC_SD_SURFACE || id == IDC_SD_BOTTOM) && code == BN_CLICKED) {
        P_SetType(id == IDC_SD_SURFACE ? 0 : 1);
        if (m_pMobile)
            m_pMobile->P_Refresh();
        return TRUE;
    }
    if (id == IDC_SD_SELECTED_EQUIPMENT && code == BN_CLICKED) {
        add_selected();
        return TRUE;
    }
    if (id == IDC_SD_OTHER_EQUIPMENT && code == BN_CLICKED) {
        // Adds an unnamed page with type 4, which P_SetType shows as positioning. The empty name
        // then takes the default name.
        if (m_pMobile)
            m_pMobile->F_AddEquipment("", 4);
        return TRUE;
    }
    return CSysDescCommonDlg::OnCommand(wParam, lParam);
}

BOOL CSysDescGeneralDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->hwndFrom == m_catalogue.m_hWnd) {
        if (hdr->code == TVN_SELCHANGED) {
            // The add button is enabled only while a catalogue item is selected.
            if (CWnd* button = GetDlgItem(IDC_SD_SELECTED_EQUIPMENT))
                button->EnableWindow(m_catalogue.GetSelectedItem() != nullptr);
            return TRUE;
        }
        if (hdr->code == NM_DBLCLK) {
            // Setting *result to TRUE stops the tree's own double-click handling.
            add_selected();
            *result = TRUE;
            return TRUE;
        }
    }
    return CSysDescCommonDlg::OnNotify(wParam, lParam, result);
}

// --- mobile page ------------------------------------------------------

CSysDescMobileDlg::CSysDescMobileDlg(CSysDescMainDlg* main, CTabCtrl* mainTabs)
    : CSysDescCommonDlg(IDD_SYSDESC_MOBILE, main, mainTabs), m_pMain(main)
{
}

CSysDescMobileDlg::~CSysDescMobileDlg()
{
    // Equipment pages are destroyed first, then the General page, then this dialog's window.
    m_equipment.clear();
    if (m_general && m_general->m_hWnd)
        m_general->DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSysDescMobileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText("");
    setup_tabs(*this, m_tabs, IDC_SD_PAGE_TABS, m_images, IDB_MOBILE_TABS);
    // The "General" page is made by class, as the class library does.
    std::unique_ptr<CSysDescGeneralDlg> general(
        static_cast<CSysDescGeneralDlg*>(RUNTIME_CLASS(CSysDescGeneralDlg)->CreateObject()));
    // P_Attach must come before F_CreateOn, because the General page's OnInitDialog calls
    // P_Refresh through m_pMobile.
    general->P_Attach(this, m_pTabs);
    if (general->F_CreateOn(this, place_of(*this, IDC_SD_GENERAL_PLACE))) {
        m_general = std::move(general);
        // Image 4 of the mobile strip marks the General tab. Images 0 to 2 are the mobile types
        // that P_RefreshTab shows.
        m_tabs.InsertItem(0, window_text(*m_general), 4);
        m_tabs.SetCurSel(0);
        m_general->ShowWindow(SW_SHOW);
    }
    return TRUE;
}

CSysDescCommonDlg* CSysDescMobileDlg::page_at(int index)
{
    // Tab 0 is General, and tab n is equipment n - 1.
    if (index == 0)
        return m_general.get();
    if (index > 0 && index <= int(m_equipment.size()))
        return m_equipment[size_t(index - 1)].get();
    return nullptr;
}

void CSysDescMobileDlg::show_current(bool show)
{
    if (CSysDescCommonDlg* page = page_at(m_tabs.GetCurSel()))
        page->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

CSysDescEquipmentDlg* CSysDescMobileDlg::F_AddEquipment(const char* name, int type)
{
    // SetCurSel raises no TCN_SELCHANGING, so the current page is hidden here and shown again if
    // creation fails.
    show_current(false);
    auto page = std::make_unique<CSysDescEquipmentDlg>(this, &m_tabs);
    if (!page->F_CreateOn(this, place_of(*this, IDC_SD_GENERAL_PLACE))) {
        show_current(true);
        return nullptr;
    }
    CSysDescEquipmentDlg* added = page.get();
    m_equipment.push_back(std::move(page));
    // The tab first shows the page title. P_SetName and P_Refresh below replace it with the
    // equipment's name.
    const int tab = m_tabs.InsertItem(m_tabs.GetItemCount(), window_text(*added));
    m_tabs.SetCurSel(tab);
    added->ShowWindow(SW_SHOW);
    added->P_SetType(type);
    // An empty name raises EN_CHANGE and becomes "Equipment n", n being the new tab's index.
    added->P_SetName(name);
    P_Refresh();
    return added;
}

void CSysDescMobileDlg::P_RemoveEquipment(CSysDescEquipmentDlg* equipment)
{
    for (size_t i = 0; i < m_equipment.size(); ++i) {
        if (m_equipment[i].get() != equipment)
            continue;
        // Equipment i sits at tab i + 1. Erasing its owner destroys the page and its windows.
        m_tabs.DeleteItem(int(i) + 1);
        m_equipment.erase(m_equipment.begin() + long(i));
        m_tabs.SetCurSel(int(i));  // the tab before it
        show_current(true);
        P_Refresh();
        return;
    }
}

void CSysDescMobileDlg::P_Refresh()
{
    for (size_t i = 0; i < m_equipment.size(); ++i)
        set_tab(m_tabs, int(i) + 1, m_equipment[i]->F_GetName(), -1);
    // m_general is still null while the General page's OnInitDialog calls here, because it is
    // moved in only after F_CreateOn returns.
    if (m_general)
        m_general->P_ListEquipment();
    if (m_pMain)
        m_pMain->P_RefreshTab();
}

BOOL CSysDescMobileDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->hwndFrom == m_tabs.m_hWnd) {
        if (hdr->code == TCN_SELCHANGING) {
            // *result FALSE lets the change go on; the new page is shown on TCN_SELCHANGE.
            show_current(false);
            *result = FALSE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            show_current(true);
            return TRUE;
        }
    }
    return CSysDescCommonDlg::OnNotify(wParam, lParam, result);
}

// --- main dialog ------------------------------------------------------

CSysDescMainDlg::CSysDescMainDlg(CWnd* parent) : CDialog(IDD_SYSDESC_MAIN, parent)
{
    // The default system: two mobiles, with each equipment tied to its mobile by name.
    m_record.mobiles = {{"Mobile 1", 0}, {"Mobile 2", 1}};
    m_record.equipment = {
        {"Device 1", 0, "Mobile 1", 0, -1}, {"Device 2", 1, "Mobile 1", 1, -1}, {"Device 3", 2, "Mobile 1", 2, -1},
        {"Device 1", 0, "Mobile 2", 3, -1}, {"Device 2", 1, "Mobile 2", 2, -1}, {"Device 3", 2, "Mobile 2", 1, -1},
        {"Device 4", 3, "Mobile 2", 0, -1},
    };
}

CSysDescMainDlg::~CSysDescMainDlg()
{
    m_mobiles.clear();
}

BOOL CSysDescMainDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setup_tabs(*this, m_tabs, IDC_SD_MOBILE_TABS, m_images, IDB_MOBILE_TABS);
    // Equipment is matched to a mobile by exact name, so the record's two name fields must agree.
    for (const SysDescMobile& mobile : m_record.mobiles) {
        CSysDescMobileDlg* page = F_AddMobile();
        if (!page)
            continue;
        page->F_GetGeneral().P_SetName(mobile.name.c_str());
        page->F_GetGeneral().P_SetType(mobile.type);
        for (const SysDescEquipment& equipment : m_record.equipment) {
            if (equipment.mobile != mobile.name)
                continue;
            CSysDescEquipmentDlg* added = page->F_AddEquipment(equipment.name.c_str(), equipment.type);
            // Only positioning equipment gets its port. With the defaults, Device 1 selects port 0
            // on Mobile 1 and port 3 on Mobile 2.
            if (added && equipment.type == 0) {
                if (CSysDescEquTypeDlg* positioning = added->F_GetTypePage(0))
                    positioning->P_SelectPort(equipment.port);
            }
        }
        P_RefreshTab();
    }
    // A record with no mobiles, or pages that all failed to create, still leaves one empty mobile.
    if (m_mobiles.empty())
        F_AddMobile();
    return TRUE;
}

void CSysDescMainDlg::show_current(bool show)
{
    const int index = m_tabs.GetCurSel();
    if (index >= 0 && index < int(m_mobiles.size()))
        m_mobiles[size_t(index)]->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

CSysDescMobileDlg* CSysDescMainDlg::F_AddMobile()
{
    show_current(false);
    auto page = std::make_unique<CSysDescMobileDlg>(this, &m_tabs);
    if (!page->F_CreateOn(this, place_of(*this, IDC_SD_MOBILE_PLACE))) {
        show_current(true);
        return nullptr;
    }
    CSysDescMobileDlg* added = page.get();
    m_mobiles.push_back(std::move(page));
    const int tab = m_tabs.InsertItem(m_tabs.GetItemCount(), window_text(*added));
    m_tabs.SetCurSel(tab);
    added->ShowWindow(SW_SHOW);
    P_RefreshTab();
    return added;
}

void CSysDescMainDlg::P_RemoveSelectedMobile()
{
    const int index = m_tabs.GetCurSel();
    // The last mobile is not removed here, which matches the remove button P_RefreshTab disables.
    if (index < 0 || index >= int(m_mobiles.size()) || m_mobiles.size() < 2)
        return;
    m_tabs.DeleteItem(index);
    m_mobiles.erase(m_mobiles.begin() + index);
    // Removing tab 2 selects tab 1; removing tab 0 selects the new tab 0.
    m_tabs.SetCurSel(index > 0 ? index - 1 : 0);
    show_current(true);
    P_RefreshTab();
}

void CSysDescMainDlg::P_RefreshTab()
{
    if (CWnd* remove = GetDlgItem(IDC_SD_REMOVE_MOBILE))
        remove->EnableWindow(m_mobiles.size() > 1);
    const int index = m_tabs.GetCurSel();
    if (index < 0 || index >= int(m_mobiles.size()))
        return;
    CSysDescGeneralDlg& general = m_mobiles[size_t(index)]->F_GetGeneral();
    // The tab text is the mobile's name and the image its type: 0 surface, 1 bottom, 2 neither.
    if (general.m_hWnd)
        set_tab(m_tabs, index, general.F_GetName(), general.F_GetType());
}

void CSysDescMainDlg::OnOK()
{
    // Return rebuilds the record from the pages; the dialog stays open.
    m_record = SysDescRecord();
    for (const auto& mobile : m_mobiles) {
        CSysDescGeneralDlg& general = mobile->F_GetGeneral();
        // Names are cut to 16 characters. The cut mobile name is also stored in each of its
        // equipment entries, so the two still match.
        const std::string name = std::string(general.F_GetName().GetString()).substr(0, 16);
        m_record.mobiles.push_back({name, general.F_GetType()});
        for (int i = 0; i < mobile->F_GetEquipmentCount(); ++i) {
            CSysDescEquipmentDlg* equipment = mobile->F_GetEquipment(i);
            SysDescEquipment entry;
            entry.name = std::string(equipment->F_GetName().GetString()).substr(0, 16);
            entry.type = equipment->F_GetType();
            entry.mobile = name;
            CSysDescEquTypeDlg* positioning = equipment->F_GetTypePage(0);
            // Only positioning equipment records a port; the others store -1.
            entry.port = entry.type == 0 && positioning ? positioning->F_GetPort() : -1;
            entry.second = -1;
            m_record.equipment.push_back(entry);
        }
    }
}

BOOL CSysDescMainDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_SD_ADD_MOBILE && code == BN_CLICKED) {
        if (CSysDescMobileDlg* page = F_AddMobile())
            page->F_GetGeneral().P_SetName("");  // named after its tab
        return TRUE;
    }
    if (id == IDC_SD_REMOVE_MOBILE && code == BN_CLICKED) {
        P_RemoveSelectedMobile();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSysDescMainDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->hwndFrom == m_tabs.m_hWnd) {
        if (hdr->code == TCN_SELCHANGING) {
            show_current(false);
            *result = FALSE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            show_current(true);
            // Refreshing after the switch updates the remove button and the newly selected tab's
            // text and image.
            P_RefreshTab();
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
