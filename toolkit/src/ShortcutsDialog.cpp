/*
 * Lists the calling program's keyboard shortcuts in a modeless dialog kept by the library's
 * application object. ShowAccelerators reads the main accelerator table. It turns each entry into
 * "keys<SEP>command" using accelerator_text and the command's string resource, sorts the lines,
 * and hands them to ShortcutsDialog::set_lines. fill then splits each line back into the list's
 * two columns. The dialog is created on the first call and only hidden afterwards, so later calls
 * refill and reshow the same window.
 */
#include "ShortcutsDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "WidgetryApp.h"
#include "helm/toolkit/CStringLang.h"
#include "helm/toolkit/WidgetryFunctions.h"
#include "helm/toolkit/WidgetryRes.h"

namespace helm::toolkit {

namespace {

constexpr const char* separator = "<SEP>";
// The application's main accelerator table (the class library's
// IDR_MAINFRAME).
constexpr UINT main_accelerators = 128;
// An index into F_Q_LoadIcon's table, where it selects the keyboard icon.
constexpr int keyboard_icon = 5;
// More entries than any program binds are not listed.
constexpr int accelerator_limit = 4096;

// The names of virtual keys as an English keyboard labels them.
CString key_name(WORD key)
{
    static constexpr struct {
        WORD key;
        const char* name;
    } names[] = {
        {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},        {VK_RETURN, "Enter"},      {VK_ESCAPE, "Esc"},
        {VK_SPACE, "Space"},    {0x21, "Page Up"},      {0x22, "Page Down"},       {0x23, "End"},
        {0x24, "Home"},         {VK_LEFT, "Left"},      {VK_UP, "Up"},             {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},      {0x2D, "Insert"},       {VK_DELETE, "Delete"},     {VK_MULTIPLY, "Num *"},
        {VK_ADD, "Num +"},      {VK_SUBTRACT, "Num -"}, {VK_DECIMAL, "Num Del"},   {VK_DIVIDE, "Num /"},
        {VK_OEM_PLUS, "="},     {VK_OEM_COMMA, ","},    {VK_OEM_MINUS, "-"},       {VK_OEM_PERIOD, "."},
        {0x13, "Pause"},
    };
    // Named keys are tried first. Letters and digits print as themselves, numeric-keypad keys as
    // "Num n", 0x70 onward as function keys (0x7B gives F12), and anything else as a hex code.
    for (const auto& row : names)
        if (row.key == key)
            return row.name;
    CString name;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name.Format("%c", key);
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        name.Format("Num %d", key - VK_NUMPAD0);
    else if (key >= 0x70 && key <= 0x87)
        name.Format("F%d", key - 0x70 + 1);
    else
        name.Format("0x%02X", key);
    return name;
}

}  // namespace

CString accelerator_text(const ACCEL& entry)
{
    CString text;
    // The prefixes always come in the order Alt, Ctrl, Shift; for example,
    // FVIRTKEY|FCONTROL|FSHIFT with key 'S' reads "Ctrl+Shift+S".
    if (entry.fVirt & FALT)
        text += "Alt+";
    if (entry.fVirt & FCONTROL)
        text += "Ctrl+";
    if (entry.fVirt & FSHIFT)
        text += "Shift+";
    // Without FVIRTKEY the key field holds a character code, which is printed as that character.
    if (entry.fVirt & FVIRTKEY) {
        text += key_name(entry.key);
    } else {
        CString character;
        character.Format("%c", static_cast<char>(entry.key));
        text += character;
    }
    return text;
}

ShortcutsDialog::ShortcutsDialog() : CDialogResize(IDD_WIDGETRY_SHORTCUTS) {}

void ShortcutsDialog::set_lines(const CStringArraySort& lines)
{
    // The lines are copied, so the caller's array need not outlive this call.
    m_lines.RemoveAll();
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        m_lines.Add(lines[i]);
    // Before the window exists, OnInitDialog does the filling instead.
    if (m_hWnd)
        fill();
}

BOOL ShortcutsDialog::OnInitDialog()
{
    CDialogResize::OnInitDialog();
    HICON icon = F_Q_LoadIcon(keyboard_icon);
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    CStringLang text;
    if (text.LoadString(AfxGetResourceHandle(), IDS_SHORTCUTS_TITLE))
        SetWindowText(text);
    m_list.SubclassDlgItem(IDC_SHORTCUTS_LIST, this);
    text.LoadString(AfxGetResourceHandle(), IDS_SHORTCUTS_KEY);
    m_list.InsertColumn(0, text);
    text.LoadString(AfxGetResourceHandle(), IDS_SHORTCUTS_DESCRIPTION);
    m_list.InsertColumn(1, text);
    if (CWnd* header = m_list.GetHeaderCtrl())
        header->EnableWindow(FALSE);
    // Registers the list with CDialogResize so that it follows the dialog's size.
    F_AddDlgControl(IDC_SHORTCUTS_LIST, true, false, true, false);
    fill();
    return TRUE;
}

void ShortcutsDialog::fill()
{
    m_list.DeleteAllItems();
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
        const CString& line = m_lines[i];
        const int cut = line.Find(separator);
        // A line with no separator appears whole in the key column, with an empty command.
        const CString key = cut < 0 ? line : line.Left(cut);
        const CString command = cut < 0 ? CString() : line.Mid(cut + static_cast<int>(std::strlen(separator)));
        const int row = m_list.InsertItem(static_cast<int>(i), key);
        m_list.SetItemText(row, 1, command);
    }
    // Each column is sized to fit both its texts and its heading.
    m_list.SetColumnWidth(0, LVSCW_AUTOSIZE_USEHEADER);
    m_list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
}

void ShortcutsDialog::OnOK()
{
    // Closing only hides the dialog; the window is kept for the next ShowAccelerators call.
    ShowWindow(SW_HIDE);
}

void ShortcutsDialog::OnCancel()
{
    ShowWindow(SW_HIDE);
}

}  // namespace helm::toolkit

void ShowAccelerators(HWND parent)
{
    using namespace helm::toolkit;
    // The table and the commands' texts are the calling program's.
    CStringArraySort lines;
    // This lookup runs before AFX_MANAGE_STATE below, so the table and the command strings come
    // from the calling program, not from the library.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(main_accelerators), RT_ACCELERATOR);
    if (HACCEL table = LoadAccelerators(module, MAKEINTRESOURCE(main_accelerators))) {
        // With a null buffer, CopyAcceleratorTable returns the entry count. The count is capped at
        // accelerator_limit, and a count of 0 leaves the list empty.
        const int count = std::min(CopyAcceleratorTable(table, nullptr, 0), accelerator_limit);
        std::vector<ACCEL> entries(static_cast<size_t>(std::max(count, 0)));
        CopyAcceleratorTable(table, entries.data(), count);
        DestroyAcceleratorTable(table);
        for (const ACCEL& entry : entries) {
            CString command;
            // The command id doubles as a string resource id; a missing string leaves the command
            // empty.
            command.LoadString(entry.cmd);
            const int newline = command.Find('\n');
            // Only the text after the first newline is kept; a string with no newline is used
            // whole.
            if (newline >= 0)
                command = command.Mid(newline + 1);
            lines.Add(accelerator_text(entry) + separator + command);
        }
    }
    // Each line starts with its key text, so this sort orders the list by key.
    lines.Sort();

    // From here on, resources and the application object are the library's own.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    WidgetryApp& app = widgetry_app();
    if (!app.m_pShortcuts)
        app.m_pShortcuts = new ShortcutsDialog;
    auto* dialog = static_cast<ShortcutsDialog*>(app.m_pShortcuts);
    dialog->set_lines(lines);
    // Create runs only when no window exists yet. On failure nothing is shown, but the dialog
    // object stays kept in the application object.
    if (!dialog->m_hWnd && !dialog->Create(IDD_WIDGETRY_SHORTCUTS, CWnd::FromHandle(parent)))
        return;
    dialog->ShowWindow(SW_SHOW);
    // Brings the dialog above other windows without moving or resizing it.
    dialog->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
