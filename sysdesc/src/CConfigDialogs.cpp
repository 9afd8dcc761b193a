/*
 * Implements the pages, their container and the procedure that drives them. F_ComConfig creates
 * each requested page hidden under the caller's window, fills its port and protocol lists, and
 * preselects what the I/O server currently uses. It then hands the pages to CConfigSheetDlg, which
 * reparents them into itself on init and back to the caller on OK, so their state can still be
 * read after DoModal. Pages talk to the sheet only by posting two registered messages: Expand
 * makes the sheet lay the stack out again, and Update makes it recheck port conflicts first. The
 * procedure owns every page and destroys them all before it returns.
 */
#include "CConfigDialogs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "CSysDescDialogs.h"
#include "SetupdeskRes.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/server_client.h"
#include "helm/portlink/settings_dialogs.h"
#include "helm/toolkit/CStringLang.h"

namespace {

// A protocol or options field of the server's file, bounded by its size.
std::string_view field(const char* text, size_t size)
{
    // strnlen stops at `size`, so a fixed-size field that fills its buffer without a terminator
    // still yields at most `size` characters.
    return std::string_view(text, strnlen(text, size));
}

// Exact, case-sensitive comparison against each entry; an empty list gives false.
bool in_list(const CStringArray& list, std::string_view name)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (name == list.GetAt(i).GetString())
            return true;
    }
    return false;
}

bool valid_port(int index)
{
    // A negative index (no port chosen) is rejected before Portlink is asked about it.
    return index >= 0 && F_getValidPort(index);
}

}  // namespace

void P_GetProtocolList(int list, CStringArray& names)
{
    // Built once. F_ComConfig uses list 0 for the ship position page, lists 1 and 5 for the fish
    // position page, list 2 for attitude and list 3 for the depth sensor.
    static const std::vector<std::vector<const char*>> lists = {
        {"NMEA0183"},
        {"Morvella", "Trackpoint", "ATS"},
        {"TALVOR Standard", "QUILLO Standard", "Seatex", "TSS(Tss1)", "TSS(Simrad)", "TSS($PRDID)"},
        {"SB_NMEA", "SB_Deso", "Marimatech_Deso25", "Echotrac_DBS", "Echotrac_Deso25", "Knudsen_Deso20",
         "Knudsen_Elac", "Knudsen_$PKEL"},
        {"Output"},
        {"Layback"},
    };
    names.RemoveAll();
    // Because the array was already emptied, an out-of-range list leaves `names` empty rather than
    // unchanged.
    if (list < 0 || size_t(list) >= lists.size())
        return;
    for (const char* name : lists[size_t(list)])
        names.Add(name);
}

// --- the page base ----------------------------------------------------

CConfigPageDlg::CConfigPageDlg(UINT templateId, CWnd* parent, const char* title)
    : CDialogResize(templateId, parent), m_nTemplate(templateId), m_title(title)
{
}

CConfigPageDlg::~CConfigPageDlg()
{
    // Pages are modeless windows made by F_Make, so the destructor must destroy any window that
    // still exists.
    if (m_hWnd)
        DestroyWindow();
}

// Registered at first use, in the station the program runs in by then.
UINT CConfigPageDlg::F_GetExpandMsg()
{
    // RegisterWindowMessage gives the same number for the same string everywhere in the session,
    // so pages and sheet agree on the message; the static makes the call only once.
    static const UINT message = RegisterWindowMessage("Varnek Serial Config Page Dialog Event : Expand");
    return message;
}

UINT CConfigPageDlg::F_GetUpdateMsg()
{
    static const UINT message = RegisterWindowMessage("Varnek Serial Config Page Dialog Event : Update");
    return message;
}

bool CConfigPageDlg::F_Make(CWnd* parent)
{
    // Modeless creation under `parent`; the page stays hidden until the sheet shows it in its own
    // OnInitDialog.
    if (!Create(m_nTemplate, parent))
        return false;
    ShowWindow(SW_HIDE);
    return true;
}

BOOL CConfigPageDlg::OnInitDialog()
{
    CDialogResize::OnInitDialog();
    m_icon.SubclassDlgItem(IDC_PAGE_ICON, this);
    m_icon.ModifyStyle(SS_TYPEMASK, SS_ICON | SS_CENTERIMAGE);
    m_valid = LoadIcon(helm_this_module(), MAKEINTRESOURCE(IDI_PAGE_VALID));
    m_incomplete = LoadIcon(helm_this_module(), MAKEINTRESOURCE(IDI_PAGE_INCOMPLETE));
    m_titleStatic.SubclassDlgItem(IDC_PAGE_TITLE, this);
    m_titleStatic.F_SetBckColor(0xFFFFFF);
    m_titleStatic.F_SetTxtColor(0x800000);
    m_titleStatic.ModifyStyle(SS_TYPEMASK, SS_NOTIFY | SS_CENTER);
    m_titleStatic.F_SetFontUnderline(true, true);
    if (m_title)
        m_titleStatic.SetWindowText(m_title);
    m_port.SubclassDlgItem(IDC_PAGE_PORT, this);
    m_settings.SubclassDlgItem(IDC_PAGE_SETTINGS, this);
    // The protocol combo is bound only when the template has one, so `m_protocol.m_hWnd` stays
    // null otherwise; serial_page_valid and selected_protocol test for that.
    if (GetDlgItem(IDC_PAGE_PROTOCOL))
        m_protocol.SubclassDlgItem(IDC_PAGE_PROTOCOL, this);
    // Every page starts disabled, which also forces it expanded and posts Update to its current
    // parent.
    P_SetEnabled(false);
    return TRUE;
}

void CConfigPageDlg::P_SetEnabled(bool enabled)
{
    // Disabling forces the page open so the incomplete choice stays visible. The Update post
    // carries the new state and the page's handle. The sheet calls back only when a state must
    // change, so these posts die out.
    m_bEnabled = enabled;
    if (m_icon.m_hWnd)
        m_icon.SetIcon(enabled ? m_valid : m_incomplete);
    if (!enabled && !m_bExpanded)
        P_Expand(true);
    if (CWnd* parent = GetParent())
        parent->PostMessage(F_GetUpdateMsg(), WPARAM(m_bEnabled), LPARAM(m_hWnd));
}

void CConfigPageDlg::P_Expand(bool expand)
{
    // A disabled page is always expanded: P_Expand(false) on it still stores true.
    m_bExpanded = m_bEnabled ? expand : true;
    if (CWnd* parent = GetParent())
        parent->PostMessage(F_GetExpandMsg(), WPARAM(m_bExpanded), LPARAM(m_hWnd));
}

int CConfigPageDlg::F_GetPageHeight(bool expanded) const
{
    CRect rect;
    // Expanded height is the template's original height; collapsed height is the title strip's, so
    // only the clickable title shows.
    if (expanded) {
        F_GetOriginalRect(rect);
        return rect.Height();
    }
    if (m_titleStatic.m_hWnd)
        m_titleStatic.GetWindowRect(&rect);
    return rect.Height();
}

void CConfigPageDlg::P_FillSerialPorts()
{
    P_FillPortCombo(m_port, true, false);
    // Selects the first item, whatever P_FillPortCombo placed there.
    m_port.SetCurSel(0);
}

void CConfigPageDlg::P_FillAllPorts()
{
    P_FillPortCombo(m_port, true, true);
    m_port.SetCurSel(0);
}

void CConfigPageDlg::P_SelectPortByNumber(int port)
{
    CStringLang format;
    format.LoadString(helm_this_module(), IDS_COM_PORT);
    CString text;
    // The text is built from the IDS_COM_PORT format with the 1-based number; when no item matches
    // exactly, FindStringExact returns CB_ERR and SetCurSel clears the selection.
    text.Format(format, port);
    m_port.SetCurSel(m_port.FindStringExact(-1, text));
}

void CConfigPageDlg::P_SelectPortByIndex(int index)
{
    CStringLang format;
    CString text;
    // Indices 0 to 31 are COM numbers (index 4 gives port 5); indices 32 to 36 are socket numbers
    // (index 33 gives socket 2). Any other index leaves the selection as it is.
    if (index >= 0 && index <= 31) {
        format.LoadString(helm_this_module(), IDS_COM_PORT);
        text.Format(format, index + 1);
    } else if (index >= 32 && index <= 36) {
        format.LoadString(helm_this_module(), IDS_SOCK_PORT);
        text.Format(format, index - 31);
    } else {
        return;
    }
    m_port.SetCurSel(m_port.FindStringExact(-1, text));
}

int CConfigPageDlg::F_GetSelectedPort() const
{
    const int item = m_port.m_hWnd ? m_port.GetCurSel() : -1;
    // The item data holds the 0-based port index.
    return item < 0 ? -1 : int(m_port.GetItemData(item));
}

void CConfigPageDlg::P_FillProtocols(CComboBox& combo, const CStringArray& names, bool reset)
{
    if (reset)
        combo.ResetContent();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int item = combo.AddString(names.GetAt(i));
        // The data is the count after the add, so the first name added to an emptied combo gets 1
        // and the third gets 3.
        combo.SetItemData(item, DWORD_PTR(combo.GetCount()));
    }
    // Text is measured in the combo's own font; the old font is put back before the DC is
    // released.
    CClientDC dc(&combo);
    HGDIOBJ old = SelectObject(dc.m_hDC, HFONT(combo.SendMessage(WM_GETFONT)));
    int widest = int(combo.SendMessage(CB_GETDROPPEDWIDTH));
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        SIZE extent{};
        GetTextExtentPoint32(dc.m_hDC, text, text.GetLength(), &extent);
        widest = std::max(widest, int(extent.cx));
    }
    SelectObject(dc.m_hDC, old);
    combo.SendMessage(CB_SETDROPPEDWIDTH, WPARAM(widest));
}

CString CConfigPageDlg::selected_protocol() const
{
    CString name;
    // Empty when the page has no protocol combo or nothing is selected; F_ComConfig then applies
    // nothing for the page.
    if (m_protocol.m_hWnd && m_protocol.GetCurSel() >= 0)
        m_protocol.GetLBText(m_protocol.GetCurSel(), name);
    return name;
}

bool CConfigPageDlg::serial_page_valid()
{
    const int index = F_GetSelectedPort();
    // Socket indices 32 to 36 fail this test, so pages using it accept serial ports only.
    const bool valid = index >= 0 && index <= 31 && (!m_protocol.m_hWnd || m_protocol.GetCurSel() >= 0);
    m_settings.EnableWindow(valid);
    return valid;
}

void CConfigPageDlg::open_settings()
{
    const int index = F_GetSelectedPort();
    if (index >= 0 && index <= 31) {
        sCOM_CONFIG config{};
        sPORT_PROTOCOL protocol{};
        // Port number is index + 1. The protocol record is not passed to the dialog, so it is
        // written back exactly as it was read.
        F_ReadPortConfig(&config, &protocol, index + 1);
        F_ComDialog(m_hWnd, index + 1, &config);
        F_WritePortConfig(&config, &protocol, index + 1);
    } else if (index >= 32 && index <= 36) {
        // A zero-filled record: the dialog reads and writes the server's
        // settings itself.
        sSOCK_CONFIG socket{};
        // Socket number is index - 31, so index 32 opens socket 1.
        F_SockDialog(m_hWnd, index - 31, &socket);
    }
}

BOOL CConfigPageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // A click on the title toggles the page; P_Expand keeps a disabled page open.
    if (id == IDC_PAGE_TITLE && code == STN_CLICKED) {
        P_Expand(!m_bExpanded);
        return TRUE;
    }
    if ((id == IDC_PAGE_PORT || id == IDC_PAGE_PROTOCOL) && code == CBN_SELCHANGE) {
        // Any change of port or protocol re-evaluates the page's own rule and posts Update, which
        // lets the sheet recheck conflicts.
        P_SetEnabled(F_IsValid());
        return TRUE;
    }
    if (id == IDC_PAGE_SETTINGS && code == BN_CLICKED) {
        open_settings();
        return TRUE;
    }
    return CDialogResize::OnCommand(wParam, lParam);
}

// --- the pages --------------------------------------------------------

CConfigPageGPSDlg::CConfigPageGPSDlg(CWnd* parent) : CConfigPageDlg(IDD_PAGE_GPS, parent, "Ship Position") {}

bool CConfigPageGPSDlg::F_IsValid()
{
    // The ship position page accepts any valid port, serial or socket, and needs no protocol.
    const bool valid = valid_port(F_GetSelectedPort());
    m_settings.EnableWindow(valid);
    return valid;
}

CConfigPageUSBLDlg::CConfigPageUSBLDlg(CWnd* parent) : CConfigPageDlg(IDD_PAGE_USBL, parent, "Fish Position") {}

CConfigPageATTDlg::CConfigPageATTDlg(CWnd* parent) : CConfigPageUSBLDlg(parent)
{
    // Runs before F_Make, so Create uses the attitude template; both template fields are switched.
    m_nTemplate = IDD_PAGE_ATTITUDE;
    m_lpszTemplateName = MAKEINTRESOURCE(IDD_PAGE_ATTITUDE);
    m_title = nullptr;  // the template's "Attitude Settings"
}

void CConfigPageATTDlg::P_SetHeavePositiveDown(bool down)
{
    // F_ComConfig reads this flag, not the box, so the two are kept in step here.
    m_bHeaveDown = down;
    CheckDlgButton(IDC_PAGE_CHECK, down ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CConfigPageATTDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The box does not toggle by itself: a click toggles it here.
    if (LOWORD(wParam) == IDC_PAGE_CHECK && HIWORD(wParam) == BN_CLICKED) {
        P_SetHeavePositiveDown(!m_bHeaveDown);
        return TRUE;
    }
    return CConfigPageUSBLDlg::OnCommand(wParam, lParam);
}

CConfigPageSBDlg::CConfigPageSBDlg(CWnd* parent) : CConfigPageUSBLDlg(parent)
{
    m_nTemplate = IDD_PAGE_DEPTH;
    m_lpszTemplateName = MAKEINTRESOURCE(IDD_PAGE_DEPTH);
    m_title = nullptr;
}

CConfigPageOUTDlg::CConfigPageOUTDlg(CWnd* parent) : CConfigPageDlg(IDD_PAGE_OUTPUT, parent, nullptr) {}

bool CConfigPageOUTDlg::F_GetZivUda() const
{
    // Unlike the attitude page, the output option is read straight from the box.
    return IsDlgButtonChecked(IDC_PAGE_CHECK) != 0;
}

void CConfigPageOUTDlg::P_SetZivUda(bool on)
{
    CheckDlgButton(IDC_PAGE_CHECK, on ? BST_CHECKED : BST_UNCHECKED);
}

// --- the container ----------------------------------------------------

CConfigSheetDlg::CConfigSheetDlg(CWnd* parent) : CDialog(IDD_COM_SHEET, parent), m_pCaller(parent) {}

void CConfigSheetDlg::P_AddPage(CConfigPageDlg* page)
{
    // The sheet does not own its pages. Port combos are kept in a parallel list for check_ports.
    // Pages must be added before DoModal.
    m_pages.push_back(page);
    m_combos.push_back(&page->F_GetPortCombo());
}

BOOL CConfigSheetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (CConfigPageDlg* page : m_pages) {
        page->SetParent(this);
        page->ShowWindow(SW_SHOW);
    }
    // Posted so the first conflict check runs once the dialog has finished initialising.
    PostMessage(CConfigPageDlg::F_GetUpdateMsg(), 0, 0);
    layout();
    return TRUE;
}

void CConfigSheetDlg::OnOK()
{
    // The pages go back to the caller's window, to be read after the loop.
    for (CConfigPageDlg* page : m_pages) {
        page->ShowWindow(SW_HIDE);
        page->SetParent(m_pCaller);
    }
    CDialog::OnOK();
}

// The registered message numbers are known only at run time, so they are handled here rather than
// through the message map.
LRESULT CConfigSheetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CConfigPageDlg::F_GetExpandMsg()) {
        layout();
        return 0;
    }
    if (message == CConfigPageDlg::F_GetUpdateMsg()) {
        check_ports();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CConfigSheetDlg::check_ports()
{
    // Slot i holds the first combo claiming port index i; every later claimant adds itself and
    // that first combo to `conflicts`. With three pages on index 4 the list is B, A, C, A. Indices
    // of 38 and above are ignored.
    CComboBox* slots[38] = {nullptr};
    std::vector<CComboBox*> conflicts;
    for (CComboBox* combo : m_combos) {
        const int item = combo->GetCurSel();
        const int index = item < 0 ? -1 : int(combo->GetItemData(item));
        if (!valid_port(index) || index >= 38)
            continue;
        if (!slots[index]) {
            slots[index] = combo;
        } else {
            conflicts.push_back(combo);
            conflicts.push_back(slots[index]);
        }
    }
    for (CConfigPageDlg* page : m_pages) {
        const bool conflicting = std::find(conflicts.begin(), conflicts.end(), &page->F_GetPortCombo()) != conflicts.end();
        // While any conflict exists, only conflicting enabled pages change, becoming disabled.
        // Once all conflicts are gone, each page's state follows its own rule again, so a page
        // disabled by a conflict comes back when it is valid.
        if (!conflicts.empty()) {
            if (conflicting && page->F_IsEnabled())
                page->P_SetEnabled(false);
        } else if (page->F_IsValid() != page->F_IsEnabled()) {
            page->P_SetEnabled(page->F_IsValid());
        }
    }
    layout();
}

void CConfigSheetDlg::layout()
{
    // The placeholder marks where the stack starts and how wide it is; it is hidden and the pages
    // cover it.
    CWnd* place = GetDlgItem(IDC_SHEET_PLACE);
    if (!place)
        return;
    CRect stack;
    place->GetWindowRect(&stack);
    ScreenToClient(&stack);
    place->ShowWindow(SW_HIDE);
    int top = stack.top;
    for (CConfigPageDlg* page : m_pages) {
        const int height = page->F_GetPageHeight(page->F_IsExpanded());
        page->SetWindowPos(nullptr, stack.left, top, stack.Width(), height, SWP_NOZORDER | SWP_SHOWWINDOW);
        top += height;
    }
    int buttons = 0;
    // The separator goes 10 pixels below the stack and the buttons 20 pixels below; `buttons`
    // keeps the height of the last button found.
    for (UINT id : {UINT(IDC_SHEET_LINE), UINT(IDOK), UINT(IDCANCEL)}) {
        CWnd* control = GetDlgItem(id);
        if (!control)
            continue;
        CRect rect;
        control->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (id != IDC_SHEET_LINE)
            buttons = rect.Height();
        control->SetWindowPos(nullptr, rect.left, top + (id == IDC_SHEET_LINE ? 10 : 20), 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER);
    }
    CRect window;
    GetWindowRect(&window);
    // Caption, stack bottom, button height, two dialog frames and 30 pixels. With caption 23,
    // stack ending at 300, buttons 23 and frame 3, the height is 382.
    const int height = GetSystemMetrics(SM_CYCAPTION) + top + buttons + 2 * GetSystemMetrics(SM_CYDLGFRAME) + 30;
    SetWindowPos(nullptr, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER);
    Invalidate();
    UpdateWindow();
}

// --- the procedure ----------------------------------------------------

namespace {

// Reads the port's settings, switches it on and gives the settings back.
sCOM_CONFIG switch_on(int port)
{
    sCOM_CONFIG config{};
    sPORT_PROTOCOL protocol{};
    // The settings are read before the port is switched on; the values returned are those read.
    F_ReadPortConfig(&config, &protocol, port);
    F_SetPortON(port);
    return config;
}

}  // namespace

int F_ComConfig(HWND parent, int mask)
{
    // All six lists are fetched, even though only the requested pages use them.
    CStringArray lists[6];
    for (int i = 0; i < 6; ++i)
        P_GetProtocolList(i, lists[i]);

    // A caller without a window lends the pages a hidden one.
    CWnd holder;
    CWnd* caller = CWnd::FromHandle(parent);
    if (!parent) {
        // The 1x1 popup has no WS_VISIBLE and is never shown; it exists only as a parent.
        holder.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        caller = &holder;
    }
    CConfigSheetDlg sheet(caller);
    std::unique_ptr<CConfigPageGPSDlg> gps;
    std::unique_ptr<CConfigPageUSBLDlg> usbl;
    std::unique_ptr<CConfigPageATTDlg> attitude;
    std::unique_ptr<CConfigPageSBDlg> depth;
    std::unique_ptr<CConfigPageOUTDlg> output;
    // Each bit adds its page; mask 13 gives ship position, attitude and depth sensor. A page whose
    // window cannot be made is dropped.
    if (mask & 1) {
        gps = std::make_unique<CConfigPageGPSDlg>(caller);
        if (gps->F_Make(caller)) {
            gps->P_FillAllPorts();
            sheet.P_AddPage(gps.get());
        } else {
            gps.reset();
        }
    }
    if (mask & 2) {
        usbl = std::make_unique<CConfigPageUSBLDlg>(caller);
        if (usbl->F_Make(caller)) {
            usbl->P_FillSerialPorts();
            CConfigPageDlg::P_FillProtocols(usbl->F_GetProtocolCombo(), lists[1], true);
            CConfigPageDlg::P_FillProtocols(usbl->F_GetProtocolCombo(), lists[5], false);
            sheet.P_AddPage(usbl.get());
        } else {
            usbl.reset();
        }
    }
    if (mask & 4) {
        attitude = std::make_unique<CConfigPageATTDlg>(caller);
        if (attitude->F_Make(caller)) {
            attitude->P_FillSerialPorts();
            CConfigPageDlg::P_FillProtocols(attitude->F_GetProtocolCombo(), lists[2], true);
            sheet.P_AddPage(attitude.get());
        } else {
            attitude.reset();
        }
    }
    if (mask & 8) {
        depth = std::make_unique<CConfigPageSBDlg>(caller);
        if (depth->F_Make(caller)) {
            depth->P_FillSerialPorts();
            CConfigPageDlg::P_FillProtocols(depth->F_GetProtocolCombo(), lists[3], true);
            sheet.P_AddPage(depth.get());
        } else {
            depth.reset();
        }
    }
    if (mask & 16) {
        output = std::make_unique<CConfigPageOUTDlg>(caller);
        if (output->F_Make(caller)) {
            output->P_FillSerialPorts();
            sheet.P_AddPage(output.get());
        } else {
            output.reset();
        }
    }

    // The server's current choice: a later port that matches wins.
    for (int number = 1; number <= 37; ++number) {
        const int index = number - 1;
        if (!F_IsPortDispo(number))
            continue;
        sPORT_PROTOCOL protocol{};
        int on = 0;
        if (F_getValidCom(index)) {
            sCOM_CONFIG config{};
            F_ReadPortConfig(&config, &protocol, number);
            on = config.on_off;
        } else if (F_getValidSock(index)) {
            sSOCK_CONFIG config{};
            // Socket number is the port number minus 32, so port 33 is socket 1.
            F_ReadSockConfig(&config, &protocol, number - 32);
            on = config.on_off;
        }
        if (!on)
            continue;
        const std::string_view name = field(protocol.name, sizeof protocol.name);
        const std::string_view options = field(protocol.options, sizeof protocol.options);
        const auto select_protocol = [&](CConfigPageUSBLDlg& page) {
            // Selecting by number matches only COM texts, so these pages can take only a serial
            // port.
            page.P_SelectPortByNumber(number);
            page.F_GetProtocolCombo().SetCurSel(
                page.F_GetProtocolCombo().FindStringExact(-1, std::string(name).c_str()));
            page.P_SetEnabled(page.F_IsValid());
        };
        if (gps && in_list(lists[0], name)) {
            // Selecting by index lets the ship position page pick up a socket port as well.
            gps->P_SelectPortByIndex(index);
            gps->P_SetEnabled(gps->F_IsValid());
        }
        if (usbl && (in_list(lists[1], name) || in_list(lists[5], name)))
            select_protocol(*usbl);
        if (attitude && in_list(lists[2], name)) {
            select_protocol(*attitude);
            // Heave is positive down unless the options contain INVERT_HEAVE; OK writes the same
            // convention back.
            attitude->P_SetHeavePositiveDown(options.find("INVERT_HEAVE") == std::string_view::npos);
        }
        if (depth && in_list(lists[3], name))
            select_protocol(*depth);
        // The output page matches the literal "Output" rather than list 4.
        if (output && name == "Output") {
            output->P_SelectPortByNumber(number);
            output->P_SetZivUda(options.find("ZIVUDA") != std::string_view::npos);
            output->P_SetEnabled(output->F_IsValid());
        }
    }

    // On OK, only enabled pages are applied. On Cancel, the server is left as it was.
    if (sheet.DoModal() == IDOK) {
        if (gps && gps->F_IsEnabled()) {
            const int i = gps->F_GetSelectedPort();
            if (i >= 0 && i <= 31) {
                const sCOM_CONFIG config = switch_on(i + 1);
                F_ConfigPortParam(i + 1, &config, "NMEA0183");
            } else if (i >= 32 && i <= 36) {
                // For a socket, the settings are read with no protocol record, configured at port
                // number i + 1, and only then switched on.
                sSOCK_CONFIG socket{};
                F_ReadSockConfig(&socket, nullptr, i - 31);
                F_ConfigSockParam(i + 1, &socket, "NMEA0183");
                F_SetPortON(i + 1);
            }
        }
        // Shared by the fish position and depth pages: both need a COM index and a protocol.
        const auto apply_serial = [](CConfigPageUSBLDlg* page) {
            if (!page || !page->F_IsEnabled())
                return;
            const int i = page->F_GetSelectedPort();
            const CString protocol = page->F_GetProtocol();
            if (i < 0 || i > 31 || protocol.IsEmpty())
                return;
            const sCOM_CONFIG config = switch_on(i + 1);
            F_ConfigPortParam(i + 1, &config, protocol);
        };
        apply_serial(usbl.get());
        if (attitude && attitude->F_IsEnabled()) {
            const int i = attitude->F_GetSelectedPort();
            const CString protocol = attitude->F_GetProtocol();
            if (i >= 0 && i <= 31 && !protocol.IsEmpty()) {
                const char* options = attitude->F_GetHeavePositiveDown() ? "" : "INVERT_HEAVE";
                const sCOM_CONFIG config = switch_on(i + 1);
                F_ConfigPortParam2(i + 1, &config, protocol, options);
            }
        }
        apply_serial(depth.get());
        if (output && output->F_IsEnabled()) {
            const int i = output->F_GetSelectedPort();
            if (i >= 0 && i <= 31) {
                // When the flag is set, "ZIVUDA " is written; the preselection above finds it
                // anywhere in the options text.
                const char* options = output->F_GetZivUda() ? "ZIVUDA " : "";
                const sCOM_CONFIG config = switch_on(i + 1);
                F_ConfigPortParam2(i + 1, &config, "Output", options);
            }
        }
    }
    // The pages, then the container, go before the function returns.
    gps.reset();
    usbl.reset();
    attitude.reset();
    depth.reset();
    output.reset();
    // The holder exists only when there was no parent window. It goes after the pages, which OK
    // made its children.
    if (holder.m_hWnd)
        holder.DestroyWindow();
    return 0;
}
