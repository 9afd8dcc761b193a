// The System Description dialog driven through its exported function: the
// default system shown each time, mobiles and equipment added and removed
// with the buttons and the catalogue, Return rebuilding the record with the
// dialog left open, Escape ending it with 0; a snapshot.

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "helm/gdi/pixel_checks.h"
#include "helm/user/input.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/sysdesc/SetupdeskFunctions.h"

namespace {

namespace driver = helm::user::testing;

std::vector<std::string> tab_texts(HWND tabs)
{
    std::vector<std::string> texts;
    const int count = int(SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {0};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(tabs, TCM_GETITEM, WPARAM(i), LPARAM(&item));
        texts.push_back(text);
    }
    return texts;
}

// The visible page dialog among `parent`'s children.
HWND shown_page(HWND parent)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {0};
        GetClassName(child, name, sizeof name);
        if (std::string(name) == "#32770" && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

void click_tab(HWND tabs, int index)
{
    RECT rect{};
    SendMessage(tabs, TCM_GETITEMRECT, WPARAM(index), LPARAM(&rect));
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(tabs, &point);
    driver::click_at(point);
}

std::string combo_text(HWND combo)
{
    const int item = int(SendMessage(combo, CB_GETCURSEL, 0, 0));
    char text[64] = {0};
    if (item >= 0)
        SendMessage(combo, CB_GETLBTEXT, WPARAM(item), LPARAM(text));
    return text;
}

TEST(SysDescDialog, MobilesAndEquipmentAreAddedAndRemovedAndNothingIsKept)
{
    bool acted = false;
    driver::when_dialog_shown("System Description", [&](HWND dialog) {
        HWND mobiles = GetDlgItem(dialog, 5016);
        EXPECT_EQ(tab_texts(mobiles), (std::vector<std::string>{"Mobile 1", "Mobile 2"}));
        HWND mobile = shown_page(dialog);
        ASSERT_NE(mobile, nullptr);
        // Mobile 2 is shown, the last added: General and four devices.
        EXPECT_EQ(tab_texts(GetDlgItem(mobile, 5001)),
                  (std::vector<std::string>{"General", "Device 1", "Device 2", "Device 3", "Device 4"}));
        auto picture = helm::user::snapshot_window(dialog);
        helm::gdi::testing::keep_png(*picture, "sysdesc_description");

        driver::click(GetDlgItem(dialog, 5004));  // Add a Mobile
        EXPECT_EQ(tab_texts(mobiles), (std::vector<std::string>{"Mobile 1", "Mobile 2", "Mobile 3"}));
        mobile = shown_page(dialog);
        HWND general = shown_page(mobile);
        ASSERT_NE(general, nullptr);
        EXPECT_EQ(driver::item_text(general, 5026), "Mobile 3");
        EXPECT_EQ(SendMessage(GetDlgItem(general, 5008), BM_GETCHECK, 0, 0), BST_CHECKED);

        // An equipment of the catalogue: Quillo, a positioning system of the
        // inertial type; then one of no kind, named by its tab.
        HWND catalogue = GetDlgItem(general, 5032);
        HTREEITEM quillo = HTREEITEM(SendMessage(catalogue, TVM_GETNEXTITEM, TVGN_NEXT,
                                                 SendMessage(catalogue, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
        SendMessage(catalogue, TVM_SELECTITEM, TVGN_CARET, LPARAM(quillo));
        driver::click(GetDlgItem(general, 5028));  // Selected Equipment
        HWND equipment_tabs = GetDlgItem(mobile, 5001);
        EXPECT_EQ(tab_texts(equipment_tabs), (std::vector<std::string>{"General", "Quillo"}));
        HWND quillo_page = shown_page(mobile);
        ASSERT_NE(quillo_page, nullptr);
        EXPECT_EQ(SendMessage(GetDlgItem(quillo_page, 5019), BM_GETCHECK, 0, 0), BST_CHECKED);
        HWND positioning = shown_page(quillo_page);
        ASSERT_NE(positioning, nullptr);
        EXPECT_EQ(combo_text(GetDlgItem(positioning, 5006)), "Inertiel");
        EXPECT_EQ(tab_texts(GetDlgItem(quillo_page, 5001)),
                  (std::vector<std::string>{"Positionning", "Offsets"}));
        picture = helm::user::snapshot_window(dialog);
        helm::gdi::testing::keep_png(*picture, "sysdesc_description_equipment");

        // Its type changed by its boxes, which act as radio buttons.
        driver::click(GetDlgItem(quillo_page, 5021));  // Heading Sensor
        EXPECT_EQ(SendMessage(GetDlgItem(quillo_page, 5019), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_EQ(SendMessage(GetDlgItem(quillo_page, 5021), BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(tab_texts(GetDlgItem(quillo_page, 5001)),
                  (std::vector<std::string>{"Heading Sensor", "Offsets"}));

        click_tab(equipment_tabs, 0);
        EXPECT_EQ(shown_page(mobile), general);
        driver::click(GetDlgItem(general, 5027));  // Other Equipment
        EXPECT_EQ(tab_texts(equipment_tabs), (std::vector<std::string>{"General", "Quillo", "Equipment 2"}));
        driver::click(GetDlgItem(shown_page(mobile), 5028));  // Remove Equipment
        EXPECT_EQ(tab_texts(equipment_tabs), (std::vector<std::string>{"General", "Quillo"}));

        // A long name is typed; Return rebuilds the record and the dialog
        // stays open.
        driver::click(GetDlgItem(dialog, 5005));  // Remove Selected Mobile
        driver::click(GetDlgItem(dialog, 5005));
        EXPECT_EQ(tab_texts(mobiles), (std::vector<std::string>{"Mobile 1"}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5005)));
        mobile = shown_page(dialog);
        click_tab(GetDlgItem(mobile, 5001), 0);  // Mobile 1 showed its last device
        general = shown_page(mobile);
        driver::focus(GetDlgItem(general, 5026));
        SendMessage(GetDlgItem(general, 5026), EM_SETSEL, 0, -1);
        driver::type("a very long mobile name");
        EXPECT_EQ(tab_texts(mobiles), (std::vector<std::string>{"a very long mobile name"}));
        driver::press_enter();
        EXPECT_TRUE(IsWindow(dialog));
        driver::press_escape();
        acted = true;
    });
    EXPECT_EQ(F_SystemDescDlg(nullptr), 0);
    EXPECT_TRUE(acted);

    // The next opening starts from the default system again. Escape typed
    // in a page, left to the dialog's own loop, closes the dialog.
    driver::when_dialog_shown("System Description", [&](HWND dialog) {
        EXPECT_EQ(tab_texts(GetDlgItem(dialog, 5016)), (std::vector<std::string>{"Mobile 1", "Mobile 2"}));
        HWND page = shown_page(shown_page(shown_page(dialog)));  // Device 4's magnetometer page
        ASSERT_NE(page, nullptr);
        SetFocus(GetDlgItem(page, 5007));
        helm::user::input::key(VK_ESCAPE, true);
        helm::user::input::key(VK_ESCAPE, false);
    });
    EXPECT_EQ(F_SystemDescDlg(nullptr), 0);
}

}  // namespace
