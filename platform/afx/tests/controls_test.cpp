/*
 * Tests the control wrapper classes inside dialogs built from in-memory templates. A port dialog
 * binds two combo boxes through data exchange and a digits-only edit through subclassing. The
 * tests drive it with the testing driver to check that only operator actions raise notifications,
 * that typed text is filtered, and that handles are dropped when the dialog is destroyed. Further
 * tests cover a radio group whose buttons are split by a static and closed by the next WS_GROUP,
 * and list-box and exact combo-box exchange in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helm/afx/CButton.h"
#include "helm/afx/CComboBox.h"
#include "helm/afx/CDataExchange.h"
#include "helm/afx/CDialog.h"
#include "helm/afx/CEdit.h"
#include "helm/afx/CListBox.h"
#include "helm/afx/CScrollBar.h"
#include "helm/afx/CStatic.h"
#include "helm/afx/CString.h"
#include "helm/afx/message_map.h"
#include "dialog_template.h"
#include "helm/user/testing/driver.h"

namespace {

using afx_test::DialogTemplate;
namespace driver = helm::user::testing;

// An edit that lets only digits through, as a restricted edit does.
class DigitsEdit : public CEdit {
protected:
    // Characters outside '0'..'9' return without reaching CEdit::OnChar, so the control never
    // inserts them. Digits go through with their repeat count and flags unchanged.
    void OnChar(UINT ch, UINT repeat, UINT flags)
    {
        if (ch >= '0' && ch <= '9')
            CEdit::OnChar(ch, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};

// Routes WM_CHAR to DigitsEdit::OnChar. Without this entry the override would not be called and
// every key would reach the edit.
BEGIN_MESSAGE_MAP(DigitsEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

class PortDialog : public CDialog {
public:
    CComboBox m_kind;
    CComboBox m_free;
    DigitsEdit m_port;
    // "Eth" begins "Ethernet", entry 1, which is what the drop-down list selects once the dialog
    // is created.
    CString m_kindText = "Eth";
    // No entry holds "COM9", so the drop-down combo keeps it as its text with no selection.
    CString m_freeText = "COM9";
    int selection_changes = 0;
    int port_focus_losses = 0;

    BOOL OnInitDialog() override
    {
        // The controls are bound before the data go in.
        m_port.SubclassDlgItem(1002, this);
        // Both combo boxes need their entries before the base call, since the test expects the
        // member strings to be in the controls by the time CreateIndirect returns.
        for (const char* entry : {"Serial", "Ethernet", "None"}) {
            ::SendDlgItemMessage(m_hWnd, 1000, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            ::SendDlgItemMessage(m_hWnd, 1001, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
        return CDialog::OnInitDialog();
    }

protected:
    // Binds the two combo members first, then moves the strings. The kind combo is a drop-down
    // list and the free one a drop-down combo, and the two treat a string that matches no entry
    // differently.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Control(dx, 1000, m_kind);
        DDX_Control(dx, 1001, m_free);
        DDX_CBString(dx, 1000, m_kindText);
        DDX_CBString(dx, 1001, m_freeText);
    }
    // Counts CBN_SELCHANGE from combo 1000 and EN_KILLFOCUS from edit 1002, routed by the message
    // map below.
    void OnKindChange() { ++selection_changes; }
    void OnPortKillFocus() { ++port_focus_losses; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PortDialog, CDialog)
    ON_CBN_SELCHANGE(1000, OnKindChange)
    ON_EN_KILLFOCUS(1002, OnPortKillFocus)
END_MESSAGE_MAP()

const DialogTemplate& port_template()
{
    static const DialogTemplate t(WS_POPUP | WS_CAPTION | WS_VISIBLE, "Port",
                                  {
                                      {0x0085, 1000, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, "", 5, 5, 80, 60},
                                      {0x0085, 1001, CBS_DROPDOWN | WS_TABSTOP, "", 5, 20, 80, 60},
                                      {0x0081, 1002, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, "", 5, 35, 80, 12},
                                      {0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 100, 5, 50, 14},
                                  });
    return t;
}

TEST(ControlClasses, BoundControlsReportTheOperatorsActionsOnly)
{
    PortDialog d;
    ASSERT_TRUE(d.CreateIndirect(port_template().get()));
    // A drop-down list selects the first entry the text begins; a drop-down
    // combo shows the text even when no entry holds it.
    EXPECT_EQ(d.m_kind.GetCurSel(), 1);
    CString shown;
    d.m_free.GetWindowText(shown);
    EXPECT_EQ(shown, "COM9");
    EXPECT_EQ(d.m_free.GetCurSel(), CB_ERR);

    d.m_kind.SetCurSel(2);  // the program's own change: no notification
    EXPECT_EQ(d.selection_changes, 0);
    // The driver picks the entry as an operator would, so this time the notification comes,
    // exactly once.
    ASSERT_TRUE(driver::pick_combo_entry(d.m_kind.m_hWnd, 0));
    EXPECT_EQ(d.selection_changes, 1);
    EXPECT_EQ(d.m_kind.GetCurSel(), 0);
    CString entry;
    d.m_kind.GetLBText(0, entry);
    EXPECT_EQ(entry, "Serial");
    // The exact search ignores case, so "ethernet" finds "Ethernet" at 1. A start of -1 searches
    // from the top.
    EXPECT_EQ(d.m_kind.FindStringExact(-1, "ethernet"), 1);

    // The subclassed edit filters what is typed; leaving it is reported.
    driver::focus(d.m_port.m_hWnd);
    // Of the four characters, only 1 and 2 get past DigitsEdit::OnChar.
    driver::type("a1b2");
    CString port;
    d.m_port.GetWindowText(port);
    EXPECT_EQ(port, "12");
    EXPECT_EQ(d.port_focus_losses, 0);
    driver::press_tab();
    EXPECT_EQ(d.port_focus_losses, 1);

    // Saving reads the operator's pick back: entry 0 gives "Serial".
    ASSERT_TRUE(d.UpdateData(TRUE));
    EXPECT_EQ(d.m_kindText, "Serial");
    // After this, both the subclassed edit and the DDX-bound combo have no handle.
    d.DestroyWindow();
    EXPECT_EQ(d.m_port.m_hWnd, nullptr);
    EXPECT_EQ(d.m_kind.m_hWnd, nullptr);
}

TEST(ControlClasses, RadioGroupWithNothingCheckedSavesMinusOne)
{
    // Control 1001 is a static between A and B; 1003 starts a new group through its WS_GROUP.
    static const DialogTemplate t(WS_POPUP, "Radios",
                                  {
                                      {0x0080, 1000, BS_AUTORADIOBUTTON | WS_GROUP, "A", 5, 5, 40, 10},
                                      {0x0082, 1001, 0, "label", 5, 15, 40, 10},
                                      {0x0080, 1002, BS_AUTORADIOBUTTON, "B", 5, 25, 40, 10},
                                      {0x0080, 1003, BS_AUTORADIOBUTTON | WS_GROUP, "Other group", 5, 35, 40, 10},
                                  });
    class Radios : public CDialog {
    public:
        // Index 1 counts only radio buttons, so it stands for B (1002) and skips the static.
        int m_choice = 1;
        void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 1000, m_choice); }
    } d;
    ASSERT_TRUE(d.CreateIndirect(t.get()));
    // The static between the buttons does not count; the next group is not part.
    EXPECT_EQ(d.IsDlgButtonChecked(1002), static_cast<UINT>(BST_CHECKED));
    // Checking 1003 touches only its own group. Unchecking 1002 then leaves the first group empty,
    // so saving gives -1.
    d.CheckDlgButton(1003, BST_CHECKED);
    d.CheckDlgButton(1002, BST_UNCHECKED);
    ASSERT_TRUE(d.UpdateData(TRUE));
    EXPECT_EQ(d.m_choice, -1);
    d.DestroyWindow();
}

}  // namespace

namespace {

TEST(ControlClasses, ListAndExactComboExchange)
{
    static const DialogTemplate t(WS_POPUP, "Lists",
                                  {
                                      {0x0083, 1000, WS_VSCROLL | WS_TABSTOP, "", 5, 5, 60, 40},
                                      {0x0085, 1001, CBS_DROPDOWNLIST | WS_TABSTOP, "", 5, 50, 60, 60},
                                  });
    class Lists : public CDialog {
    public:
        // Index 2 selects "Serial" when the list is loaded.
        int m_index = 2;
        CString m_text;
        CString m_exact = "Ethernet 2";
        CListBox m_list;
        BOOL OnInitDialog() override
        {
            // The list box is bound and filled, and the combo filled, before the base call loads
            // the members into them.
            m_list.SubclassDlgItem(1000, this);
            for (const char* entry : {"Ethernet", "Ethernet 2", "Serial"}) {
                m_list.AddString(entry);
                ::SendDlgItemMessage(m_hWnd, 1001, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
            }
            return CDialog::OnInitDialog();
        }
        void DoDataExchange(CDataExchange* dx) override
        {
            DDX_LBIndex(dx, 1000, m_index);
            DDX_CBStringExact(dx, 1001, m_exact);
        }
    } d;
    ASSERT_TRUE(d.CreateIndirect(t.get()));
    EXPECT_EQ(d.m_list.GetCurSel(), 2);
    // An exact match, not the first entry that begins with the text.
    EXPECT_EQ(d.SendDlgItemMessage(1001, CB_GETCURSEL), 1);
    // Changes made straight on the controls: the list goes to entry 0 and the combo to entry 2.
    d.m_list.SetCurSel(0);
    d.SendDlgItemMessage(1001, CB_SETCURSEL, 2);
    ASSERT_TRUE(d.UpdateData(TRUE));
    EXPECT_EQ(d.m_index, 0);
    EXPECT_EQ(d.m_exact, "Serial");

    // A CDataExchange built by hand with TRUE saves, so DDX_LBString reads the text of the
    // selected entry 0, "Ethernet".
    CDataExchange save(&d, TRUE);
    DDX_LBString(&save, 1000, d.m_text);
    EXPECT_EQ(d.m_text, "Ethernet");
    // With FALSE it loads. "Ser" is not an entry but begins "Serial", which gets selected at index
    // 2.
    CDataExchange load(&d, FALSE);
    d.m_text = "Ser";
    DDX_LBString(&load, 1000, d.m_text);
    EXPECT_EQ(d.m_list.GetCurSel(), 2);
    d.DestroyWindow();
}

}  // namespace
