// The System Geometry dialog driven through its exported function as the
// operator drives it: cells edited in place and written to the .GEO file
// with the date of the change, cells visited without a change leaving the
// file as it was, keyboard navigation over every cell that can be edited
// and never past the last row, Escape, Cancel, the mount's drop-down, the
// default file made when there is none; a snapshot of the grid.

#include <gtest/gtest.h>

#include <set>

#include <commctrl.h>

#include "helm/afx/message_box.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/kernel/clock.h"
#include "helm/test/support.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "helm/sysdesc/CGeoFileXml.h"
#include "helm/sysdesc/SetupdeskFunctions.h"

namespace {

namespace driver = helm::user::testing;

constexpr int list_id = 7001, ok_id = 7002, cancel_id = 7003, edit_id = 9998, combo_id = 9999;

POINT cell_point(HWND list, int row, int column)
{
    RECT rect{};
    rect.top = column;
    rect.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&rect));
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(list, &point);
    return point;
}

std::string cell_text(HWND list, int row, int column)
{
    char text[128] = {0};
    ListView_GetItemText(list, row, column, text, sizeof text);
    return text;
}

std::string window_text(HWND window)
{
    char text[256] = {0};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The cell the shown editor lies on, or (-1, -1).
std::pair<int, int> edited_cell(HWND list)
{
    for (int id : {edit_id, combo_id}) {
        HWND editor = GetDlgItem(list, id);
        if (!editor || !IsWindowVisible(editor))
            continue;
        RECT rect{};
        GetWindowRect(editor, &rect);
        LVHITTESTINFO hit{};
        hit.pt = {rect.left + 3, rect.top + 3};
        ScreenToClient(list, &hit.pt);
        SendMessage(list, LVM_SUBITEMHITTEST, 0, LPARAM(&hit));
        return {hit.iItem, hit.iSubItem};
    }
    return {-1, -1};
}

CGeoEquipment equipment(int id, const char* name, int type, int mount)
{
    CGeoEquipment e;
    e.F_getData().m_nID = id;
    e.F_getData().m_bValid = true;
    e.F_getData().m_strName = name;
    e.F_getData().m_nType = type;
    e.F_getData().m_nMount = mount;
    e.F_getData().m_nIDmobile = 1;
    return e;
}

class GeoDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        helm::sysdesc::set_host_program_path(m_dir.file("Host"));
        helm::afx::set_message_box([this](HWND, const char* text, const char*, UINT) {
            m_told.push_back(text);
            return IDOK;
        });
        helm::kernel::set_local_time_source([] { return SYSTEMTIME{2026, 6, 1, 1, 10, 0, 0, 0}; });
    }
    void TearDown() override
    {
        helm::kernel::set_local_time_source(nullptr);
        helm::afx::set_message_box(nullptr);
        helm::sysdesc::set_host_program_path("");
    }
    // GPS, MRU, winch and a sonar (towed or hull mounted), written on
    // 1 January.
    void write_sonar_file(bool towed = true)
    {
        CGeoSystem model;
        CGeoMobile ship;
        ship.F_getData().m_nID = 1;
        ship.F_getData().m_bValid = true;
        ship.F_getData().m_strName = "ship";
        CGeoEquipment gps = equipment(1, "GPS", 1, 1);
        gps.F_getData().m_offset.m_dX = 0.125;
        gps.F_getData().m_offset.m_dY = 0.0416;
        gps.F_getData().m_offset.m_dLatency = 20;
        CGeoEquipment mru = equipment(2, "MRU", 2, 1);
        mru.F_getData().m_offset.m_dRoll = 0.333;
        ship.F_addEquipment(gps);
        ship.F_addEquipment(mru);
        ship.F_addEquipment(equipment(3, "Winch", 3, 1));
        ship.F_addEquipment(equipment(4, "sonar", 9, towed ? 2 : 1));
        model.F_addMobile(ship);
        CGeoFileXml file;
        ASSERT_TRUE(file.F_create(path().c_str(), model, COleDateTime(2026, 1, 1, 8, 0, 0)));
    }
    std::string path() const { return m_dir.file("TressaSonar.GEO"); }
    CGeoEquipmentData read_back(int index)
    {
        CGeoSystem model;
        CGeoFileXml file;
        EXPECT_TRUE(file.F_read(path().c_str(), model, nullptr));
        return model.F_getMobile(0)->F_getEquipment(index)->F_getData();
    }

    helm::test::TempDir m_dir;
    std::vector<std::string> m_told;
};

TEST_F(GeoDialog, AnEditedLeverArmIsWrittenWithTheDateOfTheChange)
{
    write_sonar_file();
    bool acted = false;
    driver::when_dialog_shown("System Geometry", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, list_id);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ListView_GetItemCount(list), 4);
        EXPECT_EQ(cell_text(list, 0, 0), "GPS");
        EXPECT_EQ(cell_text(list, 0, 2), "0.12");  // 0.125 in the C library's rounding
        EXPECT_EQ(cell_text(list, 0, 8), "20.00");
        EXPECT_EQ(cell_text(list, 3, 1), "Towed");
        EXPECT_EQ(cell_text(list, 3, 2), "");  // a towed sonar has no lever arm
        driver::click_at(cell_point(list, 0, 2));
        HWND edit = GetDlgItem(list, edit_id);
        ASSERT_TRUE(IsWindowVisible(edit));
        EXPECT_EQ(window_text(edit), "0.12");
        driver::type("1.5");
        driver::press_tab();
        EXPECT_EQ(cell_text(list, 0, 2), "1.50");
        EXPECT_EQ(edited_cell(list), std::make_pair(0, 3));
        // Escape gives the cell its text back.
        driver::type("9");
        driver::press_escape();
        EXPECT_FALSE(IsWindowVisible(edit));
        EXPECT_EQ(cell_text(list, 0, 3), "0.04");
        driver::click(GetDlgItem(dialog, ok_id));
        acted = true;
    });
    EXPECT_EQ(F_sonarGeometryDlg(nullptr), 1);
    EXPECT_TRUE(acted);
    const CGeoEquipmentData gps = read_back(0);
    EXPECT_EQ(gps.m_offset.m_dX, 1.5);
    EXPECT_EQ(gps.m_offset.m_dY, 0.0416);  // visited, not rounded to 0.04
    EXPECT_EQ(gps.m_offset.m_dLatency, 20.0);
    EXPECT_EQ(gps.m_offset.m_validFrom.wMonth, 6);
    const std::string bytes = helm::test::read_file(path());
    EXPECT_NE(bytes.find("dateFrom=\"01/01/2026 08:00:00\" dateTo=\"01/06/2026 10:00:00\" offsetX=\"0.125\""),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find("dateFrom=\"01/06/2026 10:00:00\" dateTo=\" \" offsetX=\"1.5\""), std::string::npos);
    EXPECT_EQ(read_back(1).m_offset.m_dRoll, 0.333);  // other rows untouched
    EXPECT_TRUE(m_told.empty());
}

// Tab and Shift+Tab move along a row, Up and Down along a column, each
// stepping over cells without an editor: every editable cell is reached,
// Down stops at the last row; nothing typed, nothing written.
TEST_F(GeoDialog, VisitingEveryCellWithTheKeyboardChangesNothing)
{
    write_sonar_file(false);
    const std::string before = helm::test::read_file(path());
    std::set<std::pair<int, int>> visited;
    std::vector<std::pair<int, int>> downs;
    driver::when_dialog_shown("System Geometry", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, list_id);
        driver::click_at(cell_point(list, 0, 2));
        for (int row = 0; row < 4; ++row) {
            for (int step = 0; step < 8; ++step) {
                visited.insert(edited_cell(list));
                driver::press_tab();
            }
            for (int step = 0; step < 8; ++step) {
                visited.insert(edited_cell(list));
                driver::press_with_shift(VK_TAB);
            }
            visited.insert(edited_cell(list));
            if (edited_cell(list).second == 1)  // the sonar's mount: back to its X
                driver::press_tab();
            driver::press(VK_DOWN);
            downs.push_back(edited_cell(list));
        }
        driver::press(VK_UP);
        EXPECT_EQ(edited_cell(list), std::make_pair(2, 2));
        auto picture = helm::user::snapshot_window(dialog);
        helm::gdi::testing::keep_png(*picture, "sysdesc_geometry_grid");
        driver::press_enter();  // ends the edit; the dialog stays
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(edited_cell(list), std::make_pair(-1, -1));
        driver::click(GetDlgItem(dialog, ok_id));
    });
    EXPECT_EQ(F_sonarGeometryDlg(nullptr), 1);
    const std::set<std::pair<int, int>> cells = {
        {0, 2}, {0, 3}, {0, 4}, {0, 7}, {0, 8},          // GPS: lever arm, yaw, latency
        {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},  // MRU: lever arm, roll, pitch, yaw
        {2, 2}, {2, 3}, {2, 4},                          // winch: lever arm
        {3, 1}, {3, 2}, {3, 3}, {3, 4},                  // hull-mounted sonar: mount, lever arm
    };
    EXPECT_EQ(visited, cells);
    // Down goes a row further each time, and stays on the last.
    EXPECT_EQ(downs, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}, {3, 2}}));
    EXPECT_EQ(helm::test::read_file(path()), before);
}

TEST_F(GeoDialog, TheMountsDropDownMakesATowedRowHullMounted)
{
    write_sonar_file();
    driver::when_dialog_shown("System Geometry", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, list_id);
        driver::click_at(cell_point(list, 3, 2));  // greyed: no editor
        EXPECT_EQ(edited_cell(list), std::make_pair(-1, -1));
        driver::click_at(cell_point(list, 3, 1));
        HWND combo = GetDlgItem(list, combo_id);
        ASSERT_TRUE(IsWindowVisible(combo));
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
        ASSERT_TRUE(IsWindowVisible(info.hwndList));
        RECT item{};
        SendMessage(info.hwndList, LB_GETITEMRECT, 1, LPARAM(&item));
        POINT point{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(info.hwndList, &point);
        driver::click_at(point);
        EXPECT_FALSE(IsWindowVisible(combo));
        EXPECT_EQ(cell_text(list, 3, 1), "Hull Mounted");
        EXPECT_EQ(cell_text(list, 3, 2), "0.00");
        driver::click_at(cell_point(list, 3, 2));
        EXPECT_EQ(edited_cell(list), std::make_pair(3, 2));
        driver::type("-2.25");
        driver::press_enter();
        driver::click(GetDlgItem(dialog, ok_id));
    });
    EXPECT_EQ(F_sonarGeometryDlg(nullptr), 1);
    const CGeoEquipmentData sonar = read_back(3);
    EXPECT_EQ(sonar.m_nMount, 1);
    EXPECT_EQ(sonar.m_offset.m_dX, -2.25);
}

TEST_F(GeoDialog, CancelWritesNothingAndAMissingFileIsMadeFirst)
{
    bool shown = false;
    driver::when_dialog_shown("System Geometry", [&](HWND dialog) {
        // The default file is there before the dialog shows.
        EXPECT_NE(GetFileAttributes(path().c_str()), INVALID_FILE_ATTRIBUTES);
        HWND list = GetDlgItem(dialog, list_id);
        EXPECT_EQ(ListView_GetItemCount(list), 4);
        driver::click_at(cell_point(list, 0, 2));
        driver::type("7");
        driver::press_tab();
        auto picture = helm::user::snapshot_window(dialog);
        helm::gdi::testing::keep_png(*picture, "sysdesc_geometry_default");
        driver::click(GetDlgItem(dialog, cancel_id));
        shown = true;
    });
    EXPECT_EQ(F_sonarGeometryDlg(nullptr), 0);
    EXPECT_TRUE(shown);
    const std::string made = helm::test::read_file(path());
    EXPECT_NE(made.find("TressaSonar_default_system"), std::string::npos);
    EXPECT_EQ(read_back(0).m_offset.m_dX, 0.0);
    EXPECT_TRUE(m_told.empty());
}

}  // namespace
