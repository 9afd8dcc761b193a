// The list view in report view and its header: columns and cells, widths
// sized to their content, state changes and what the parent hears of them,
// the operator's clicks and keys through the test driver, the header's
// clicks and divider drags, custom draw and scrolling, and both painted in
// the classic look.

#include "helm/user/winuser.h"

#include "helm/comctl/commctrl.h"
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "helm/gdi/pixel_checks.h"
#include "helm/user/input.h"
#include "helm/user/snapshot.h"
#include "helm/user/testing/driver.h"
#include "views_fixture.h"

namespace driver = helm::user::testing;

namespace views_test {
namespace {

// Builds on ViewsTest, whose make, forget, heard, codes, screen and s_answer the tests use; heard
// and codes read what the parent was told since the last forget, and s_answer is how the parent
// answers notifications.
class ListTest : public ViewsTest {
protected:
    // A report-view list with three 80-pixel columns titled Name, Kind and Value and `rows` rows:
    // column 0 is "row i" with lParam 100 + i, column 1 is "ki", column 2 stays empty.
    HWND list_with(DWORD style, int rows, RECT r = {10, 10, 310, 160})
    {
        HWND w = make(WC_LISTVIEW, LVS_REPORT | style, 200, r);
        const char* titles[] = {"Name", "Kind", "Value"};
        for (int c = 0; c < 3; ++c) {
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = const_cast<char*>(titles[c]);
            col.cx = 80;
            // Every column is asked right-aligned; ColumnsAndCells shows that column 0 still
            // reports left.
            col.fmt = LVCFMT_RIGHT;
            // InsertColumn returns the new column's index, here 0, 1 and 2 in order.
            EXPECT_EQ(ListView_InsertColumn(w, c, &col), c);
        }
        for (int i = 0; i < rows; ++i) {
            std::string name = "row " + std::to_string(i);
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            // The string dies at the end of the pass, so the test relies on the list keeping its
            // own copy; cell() reads it back later.
            item.pszText = name.data();
            item.lParam = 100 + i;
            EXPECT_EQ(ListView_InsertItem(w, &item), i);
            std::string kind = "k" + std::to_string(i);
            ListView_SetItemText(w, i, 1, kind.data());
        }
        // Setup notifications are dropped, so each test hears only what it does itself.
        forget();
        return w;
    }

    static std::string cell(HWND w, int row, int sub)
    {
        // Zero-filled, so a call that copies nothing yields ""; text longer than 63 characters
        // would come back cut.
        char buffer[64] = {};
        ListView_GetItemText(w, row, sub, buffer, sizeof buffer);
        return buffer;
    }

    static RECT sub_rect(HWND w, int row, int sub)
    {
        // On input LVM_GETSUBITEMRECT takes the LVIR_ code in left and the subitem index in top.
        RECT r{LVIR_BOUNDS, sub, 0, 0};
        EXPECT_TRUE(SendMessage(w, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    void click_cell(HWND w, int row, int sub)
    {
        // The first cell's own rectangle is its label (for subitem 0 the
        // subitem rectangle is the whole row, as on Windows).
        RECT r = sub_rect(w, row, sub);
        if (sub == 0) {
            r = RECT{LVIR_LABEL, 0, 0, 0};
            EXPECT_TRUE(SendMessage(w, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        }
        // The centre of the cell, turned into screen coordinates for the driver's click.
        driver::click_at(screen(w, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }

    static int width(HWND w, int column) { return ListView_GetColumnWidth(w, column); }

    // The parent's custom draw, down to the cells; `cell` may change a
    // cell's colours.
    static void draw_cells(std::function<void(NMLVCUSTOMDRAW*)> cell)
    {
        // Prepaint asks for item stages, item prepaint asks for subitem stages, and every later
        // stage, the cells, goes through `cell` and then default drawing; any other notification
        // is answered 0.
        s_answer = [cell](NMHDR* hdr) -> LRESULT {
            if (hdr->code != NM_CUSTOMDRAW)
                return 0;
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW;
            if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
                return CDRF_NOTIFYSUBITEMDRAW;
            if (cell)
                cell(cd);
            return CDRF_DODEFAULT;
        };
    }
};

TEST_F(ListTest, ColumnsAndCells)
{
    HWND w = list_with(0, 3);
    HWND header = ListView_GetHeader(w);
    ASSERT_NE(header, nullptr);
    // The header holds one item per column inserted.
    EXPECT_EQ(Header_GetItemCount(header), 3);

    // The first column is always left-aligned.
    LVCOLUMN col{};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
    // Column 0 was inserted right-aligned like the others, yet comes back left.
    ASSERT_TRUE(SendMessage(w, LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&col)));
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    ASSERT_TRUE(SendMessage(w, LVM_GETCOLUMN, 2, reinterpret_cast<LPARAM>(&col)));
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    EXPECT_EQ(col.cx, 80);
    EXPECT_EQ(col.iSubItem, 2);

    EXPECT_EQ(cell(w, 1, 0), "row 1");
    EXPECT_EQ(cell(w, 1, 1), "k1");
    // Column 2 was never set, so its text is empty.
    EXPECT_EQ(cell(w, 1, 2), "");
    char small[4];
    LVITEM get{};
    get.iSubItem = 0;
    get.pszText = small;
    get.cchTextMax = sizeof small;
    // A 4-character buffer takes 3 characters and the terminator; the return is the count copied,
    // 3.
    EXPECT_EQ(SendMessage(w, LVM_GETITEMTEXT, 1, reinterpret_cast<LPARAM>(&get)), 3);
    EXPECT_STREQ(small, "row");
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = 2;
    // LVM_GETITEM reads the row from iItem, not from wParam.
    ASSERT_TRUE(SendMessage(w, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 102);

    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = 101;
    // Starting at -1 searches from the first row; row 1's lParam is 101.
    EXPECT_EQ(SendMessage(w, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 1);
    find.flags = LVFI_STRING;
    // The string search ignores case: "ROW 2" finds "row 2".
    find.psz = "ROW 2";
    EXPECT_EQ(SendMessage(w, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);

    // Out of range and malformed requests are refused.
    item.iItem = 3;
    // There are rows 0 to 2 only.
    EXPECT_FALSE(SendMessage(w, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    // An LVM_SETITEM with no LVITEM is refused.
    EXPECT_FALSE(SendMessage(w, LVM_SETITEM, 0, 0));
    item.iItem = 0;
    item.iSubItem = 1;
    EXPECT_EQ(ListView_InsertItem(w, &item), -1);  // only whole rows are inserted

    ASSERT_TRUE(SendMessage(w, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(Header_GetItemCount(header), 2);
    // With column 1 gone, the empty Value column is now column 1.
    EXPECT_EQ(cell(w, 1, 1), "");
}

TEST_F(ListTest, ColumnWidthsFitTheirContentAndTellTheParent)
{
    HWND w = list_with(0, 2);
    std::string wide = "a much longer text in the first column";
    ListView_SetItemText(w, 1, 0, wide.data());
    // LVM_GETSTRINGWIDTH measures in the list's own font, the one the expected widths are built
    // from.
    const int text = static_cast<int>(SendMessage(w, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(wide.c_str())));
    const int title = static_cast<int>(SendMessage(w, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("Kind")));
    const int k0 = static_cast<int>(SendMessage(w, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("k0")));
    // The long text must be wider than the 80-pixel start, so autosizing visibly widens column 0.
    ASSERT_GT(text, 100);

    struct Case {
        int column;
        int asked;
        int expected;
    };
    // Autosize gives the widest cell text plus 12; with the header it takes the wider of title and
    // content plus 12; a plain number is taken as asked. If "k0" measured 14 pixels, the second
    // case expects 26.
    const Case cases[] = {
        {0, LVSCW_AUTOSIZE, text + 12},
        {1, LVSCW_AUTOSIZE, k0 + 12},
        {1, LVSCW_AUTOSIZE_USEHEADER, std::max(title, k0) + 12},
        {1, 33, 33},
    };
    for (const Case& c : cases) {
        // Cleared per case, so exactly one HDN_ITEMCHANGED is expected each time.
        forget();
        ASSERT_TRUE(ListView_SetColumnWidth(w, c.column, c.asked));
        EXPECT_EQ(width(w, c.column), c.expected) << c.column << " " << c.asked;
        // As on Windows, the parent hears the header's change.
        ASSERT_EQ(heard(HDN_ITEMCHANGED).size(), 1u);
        EXPECT_EQ(heard(HDN_ITEMCHANGED)[0].item, c.column);
        EXPECT_EQ(heard(HDN_ITEMCHANGED)[0].width, c.expected);
    }
    // The last column, sized to its header, fills what is left of the list.
    RECT client;
    GetClientRect(w, &client);
    ASSERT_TRUE(ListView_SetColumnWidth(w, 2, LVSCW_AUTOSIZE_USEHEADER));
    // Sized to its header, the last column stretches so the three columns end at the client's
    // right edge, unless they already pass it.
    EXPECT_EQ(width(w, 0) + width(w, 1) + width(w, 2), std::max<int>(client.right, width(w, 0) + width(w, 1) + width(w, 2)));
    EXPECT_GE(width(w, 2), 1);

    // A parent answering HDN_ITEMCHANGING keeps the width.
    s_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == HDN_ITEMCHANGING; };
    EXPECT_FALSE(ListView_SetColumnWidth(w, 1, 90));
    // 33 is what the last case left.
    EXPECT_EQ(width(w, 1), 33);
}

TEST_F(ListTest, StateChangesAreToldAndSingleSelectionKeepsOne)
{
    HWND w = list_with(LVS_SINGLESEL, 3);
    // The state first, then the mask of bits to change.
    ASSERT_TRUE(ListView_SetItemState(w, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    // Exactly one LVN_ITEMCHANGING, then one LVN_ITEMCHANGED.
    ASSERT_EQ(codes(w), (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    Heard changed = heard(LVN_ITEMCHANGED)[0];
    EXPECT_EQ(changed.item, 0);
    EXPECT_EQ(changed.old_state, 0u);
    EXPECT_EQ(changed.new_state, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(changed.changed, static_cast<UINT>(LVIF_STATE));

    // Selecting another row unselects the first one before.
    forget();
    // Only the selected bit is changed here, so row 0 keeps its focus.
    ListView_SetItemState(w, 2, LVIS_SELECTED, LVIS_SELECTED);
    auto got = heard(LVN_ITEMCHANGED);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].item, 0);
    // Row 0 is told first, losing only its selection.
    EXPECT_EQ(got[0].new_state, static_cast<UINT>(LVIS_FOCUSED));
    EXPECT_EQ(got[1].item, 2);
    EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_SELECTED), 2);
    // Focus stays on row 0, since row 2 was asked only for selection.
    EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_FOCUSED), 0);
    EXPECT_EQ(SendMessage(w, LVM_GETSELECTEDCOUNT, 0, 0), 1);

    // The same state again is no change; a refused change stays undone.
    forget();
    ListView_SetItemState(w, 2, LVIS_SELECTED, LVIS_SELECTED);
    // Row 2 is already selected, so nothing is sent.
    EXPECT_TRUE(codes(w).empty());
    s_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING; };
    // A vetoed change makes SetItemState return FALSE.
    EXPECT_FALSE(ListView_SetItemState(w, 1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(ListView_GetItemState(w, 1, LVIS_SELECTED), 0u);
    EXPECT_TRUE(heard(LVN_ITEMCHANGED).empty());
    s_answer = nullptr;

    // -1 reaches every row.
    ListView_SetItemState(w, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SendMessage(w, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_FOCUSED), -1);
}

TEST_F(ListTest, InsertionAndDeletionAreTold)
{
    HWND w = list_with(0, 0);
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = 99;  // past the end: appended
    item.pszText = const_cast<char*>("a");
    EXPECT_EQ(ListView_InsertItem(w, &item), 0);
    item.iItem = 0;
    item.pszText = const_cast<char*>("b");
    // Inserting at 0 pushes "a" down to row 1.
    EXPECT_EQ(ListView_InsertItem(w, &item), 0);
    EXPECT_EQ(cell(w, 1, 0), "a");
    ASSERT_EQ(heard(LVN_INSERTITEM).size(), 2u);

    forget();
    ASSERT_TRUE(ListView_DeleteItem(w, 0));
    ASSERT_EQ(heard(LVN_DELETEITEM).size(), 1u);
    EXPECT_EQ(heard(LVN_DELETEITEM)[0].item, 0);
    // One row is left, so row 5 does not exist.
    EXPECT_FALSE(ListView_DeleteItem(w, 5));

    // A parent answering LVN_DELETEALLITEMS hears no more.
    for (int i = 0; i < 3; ++i)
        ListView_InsertItem(w, &item);
    forget();
    // A nonzero answer to LVN_DELETEALLITEMS stops the per-row LVN_DELETEITEM notifications.
    s_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_DELETEALLITEMS; };
    ASSERT_TRUE(ListView_DeleteAllItems(w));
    EXPECT_EQ(codes(w), (std::vector<UINT>{LVN_DELETEALLITEMS}));
    EXPECT_EQ(ListView_GetItemCount(w), 0);

    s_answer = nullptr;
    ListView_InsertItem(w, &item);
    ListView_InsertItem(w, &item);
    forget();
    // With no answer set, destroying the list tells the parent of the deletion as a whole and then
    // of each of its two rows.
    DestroyWindow(w);
    EXPECT_EQ(heard(LVN_DELETEALLITEMS).size(), 1u);
    EXPECT_EQ(heard(LVN_DELETEITEM).size(), 2u);
}

TEST_F(ListTest, OperatorClicksSelectThenTell)
{
    HWND w = list_with(LVS_SINGLESEL | LVS_SHOWSELALWAYS, 4);
    ListView_SetExtendedListViewStyle(w, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    click_cell(w, 2, 1);
    auto got = codes(w);
    // The state changes come first; NM_CLICK is told last.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.back(), NM_CLICK);
    EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_SELECTED), 2);
    EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_FOCUSED), 2);
    Heard click = heard(NM_CLICK)[0];
    EXPECT_EQ(click.item, 2);
    EXPECT_EQ(click.sub_item, 1);
    EXPECT_EQ(GetFocus(), w);
    // The click leaves no capture behind.
    EXPECT_EQ(GetCapture(), nullptr);

    // Below the last row: nothing selected, a click on no item.
    forget();
    RECT r = sub_rect(w, 3, 0);
    // 20 pixels below the last row: no item is there.
    driver::click_at(screen(w, {r.left + 5, r.bottom + 20}));
    EXPECT_EQ(SendMessage(w, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    ASSERT_EQ(heard(NM_CLICK).size(), 1u);
    EXPECT_EQ(heard(NM_CLICK)[0].item, -1);

    forget();
    RECT c = sub_rect(w, 1, 2);
    // Sent straight to the list in client coordinates, the middle of row 1, column 2.
    SendMessage(w, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((c.left + c.right) / 2, (c.top + c.bottom) / 2));
    ASSERT_EQ(heard(NM_DBLCLK).size(), 1u);
    EXPECT_EQ(heard(NM_DBLCLK)[0].item, 1);
    EXPECT_EQ(heard(NM_DBLCLK)[0].sub_item, 2);
    // A double-click on a row also activates it.
    EXPECT_EQ(heard(LVN_ITEMACTIVATE).size(), 1u);

    // Without full-row select only the first column holds the row.
    ListView_SetExtendedListViewStyle(w, 0);
    forget();
    // Off the label of row 0 the click hits no item and leaves nothing selected; on the label it
    // selects row 0.
    click_cell(w, 0, 2);
    EXPECT_EQ(SendMessage(w, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    click_cell(w, 0, 0);
    EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_SELECTED), 0);
}

TEST_F(ListTest, OperatorKeysMoveTheSelection)
{
    HWND w = list_with(LVS_SINGLESEL, 5);
    driver::focus(w);
    struct Step {
        BYTE key;
        int selected;
    };
    // With nothing focused the first Down selects row 0; End goes to row 4; Up on row 0 stays
    // there.
    const Step steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 4}, {VK_UP, 3}, {VK_HOME, 0}, {VK_UP, 0}};
    for (const Step& s : steps) {
        forget();
        driver::press(s.key);
        EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_SELECTED), s.selected) << int(s.key);
        EXPECT_EQ(ListView_GetNextItem(w, -1, LVNI_FOCUSED), s.selected) << int(s.key);
        // Each key reaches the parent first as LVN_KEYDOWN.
        EXPECT_EQ(codes(w).front(), LVN_KEYDOWN);
    }
}

TEST_F(ListTest, HeaderClicksAndDividerDrags)
{
    HWND w = list_with(0, 2);
    HWND header = ListView_GetHeader(w);
    RECT title{};
    Header_GetItemRect(header, 1, &title);
    // y = 5 is inside the header's title row.
    driver::click_at(screen(header, {(title.left + title.right) / 2, 5}));
    EXPECT_EQ(heard(HDN_ITEMCLICK).size(), 1u);
    ASSERT_EQ(heard(LVN_COLUMNCLICK).size(), 1u);
    // The header tells HDN_ITEMCLICK and the list passes it on as LVN_COLUMNCLICK with the column.
    EXPECT_EQ(heard(LVN_COLUMNCLICK)[0].sub_item, 1);

    // A drag of the divider after column 0, first refused, then allowed.
    RECT first{};
    Header_GetItemRect(header, 0, &first);
    // Press one pixel left of the divider, move by `by`, release there, all sent straight to the
    // header in its client coordinates.
    auto drag = [&](int by) {
        SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right - 1, 5));
        SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.right - 1 + by, 5));
        SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(first.right - 1 + by, 5));
    };
    // Vetoing HDN_BEGINTRACK cancels the drag: the width stays 80, only the begin is heard and no
    // capture is left.
    s_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == HDN_BEGINTRACK; };
    forget();
    drag(30);
    EXPECT_EQ(width(w, 0), 80);
    EXPECT_EQ(codes(header), (std::vector<UINT>{HDN_BEGINTRACK}));
    EXPECT_EQ(GetCapture(), nullptr);

    s_answer = nullptr;
    forget();
    drag(30);
    EXPECT_EQ(width(w, 0), 110);
    // The tracking runs through two HDN_TRACK notifications before the end and the item change, in
    // this order.
    EXPECT_EQ(codes(header),
              (std::vector<UINT>{HDN_BEGINTRACK, HDN_TRACK, HDN_TRACK, HDN_ENDTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED}));
    // The cells follow their column.
    EXPECT_EQ(sub_rect(w, 0, 1).left, 110);

    // A disabled header takes no clicks; without sorting it has no buttons.
    EnableWindow(header, FALSE);
    forget();
    // The extra 30 follows column 1's title, which moved right when column 0 widened.
    driver::click_at(screen(header, {(title.left + title.right) / 2 + 30, 5}));
    EXPECT_TRUE(heard(HDN_ITEMCLICK).empty());
    // A second list, below the first.
    HWND plain = list_with(LVS_NOSORTHEADER, 1, {10, 170, 310, 260});
    HWND plain_header = ListView_GetHeader(plain);
    Header_GetItemRect(plain_header, 1, &title);
    driver::click_at(screen(plain_header, {(title.left + title.right) / 2, 5}));
    // With LVS_NOSORTHEADER the click on a title is not told.
    EXPECT_TRUE(heard(HDN_ITEMCLICK).empty());
}

TEST_F(ListTest, CustomDrawAsksForRowsAndCells)
{
    HWND w = list_with(0, 2);
    ListView_SetItemState(w, 1, LVIS_SELECTED, LVIS_SELECTED);
    // The text background colour comes back in the item stage's back field.
    SendMessage(w, LVM_SETTEXTBKCOLOR, 0, RGB(0xF5, 0xFA, 0xFF));
    // Pending paints are done before the recorded ones start.
    driver::pump_until_idle();
    // No colour changes, only notifications down to the cells.
    draw_cells(nullptr);
    forget();
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    auto got = heard(NM_CUSTOMDRAW);
    // The whole paint, then per row the row and its three cells.
    ASSERT_EQ(got.size(), 1u + 2u * 4u);
    EXPECT_EQ(got[0].stage, static_cast<DWORD>(CDDS_PREPAINT));
    EXPECT_EQ(got[1].stage, static_cast<DWORD>(CDDS_ITEMPREPAINT));
    EXPECT_EQ(got[1].spec, 0u);
    // The row's lParam, 100 for row 0.
    EXPECT_EQ(got[1].item_data, 100);
    EXPECT_EQ(got[1].back, RGB(0xF5, 0xFA, 0xFF));
    EXPECT_EQ(got[2].stage, static_cast<DWORD>(CDDS_ITEMPREPAINT | CDDS_SUBITEM));
    EXPECT_EQ(got[4].sub_item, 2);
    EXPECT_EQ(got[5].spec, 1u);
    EXPECT_EQ(got[5].item_state & CDIS_SELECTED, static_cast<UINT>(CDIS_SELECTED));
}

TEST_F(ListTest, RowsScrollUnderTheHeader)
{
    HWND w = list_with(0, 30);
    HWND header = ListView_GetHeader(w);
    RECT h;
    GetClientRect(header, &h);
    ASSERT_GT(h.bottom, 0);
    RECT first = sub_rect(w, 0, 0);
    // Row 0 starts right under the header.
    EXPECT_EQ(first.top, h.bottom);
    const int height = first.bottom - first.top;
    // Rows are stacked: row 3 starts three heights below row 0.
    EXPECT_EQ(sub_rect(w, 3, 0).top, h.bottom + 3 * height);

    const int page = static_cast<int>(SendMessage(w, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 30);
    ASSERT_TRUE(SendMessage(w, LVM_ENSUREVISIBLE, 29, FALSE));
    // Row 29 becomes the last whole row on the page, so the top row is 30 - page; with a page of
    // 8, row 22, and row 29 seven heights below it.
    EXPECT_EQ(SendMessage(w, LVM_GETTOPINDEX, 0, 0), 30 - page);
    EXPECT_EQ(sub_rect(w, 29, 0).top, h.bottom + (page - 1) * height);

    LVHITTESTINFO hit{};
    hit.pt = {5, static_cast<LONG>(h.bottom + height / 2)};
    // Half a row under the header is the top row.
    EXPECT_EQ(SendMessage(w, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 30 - page);
    hit.pt = {5, 2};  // on the header
    EXPECT_EQ(SendMessage(w, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);

    SendMessage(w, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessage(w, LVM_GETTOPINDEX, 0, 0), 0);

    // Sideways, the header moves with the cells.
    ListView_SetColumnWidth(w, 2, 400);
    SendMessage(w, WM_HSCROLL, SB_LINERIGHT, 0);
    RECT moved;
    GetWindowRect(header, &moved);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // One line right moves the header 8 pixels left of the client's origin, and column 1's cells
    // from 80 to 72 with it.
    EXPECT_EQ(moved.left - origin.x, -8);
    EXPECT_EQ(sub_rect(w, 0, 1).left, 80 - 8);
}

using helm::gdi::testing::count_of;
using helm::gdi::testing::ink_bounds;
using helm::gdi::testing::pixel_is;

// Where a rectangle of a window's client area lies in the parent's picture.
RECT in_picture(HWND parent, HWND window, RECT r)
{
    // The window's client area in the parent's picture; r is shifted by its corner.
    const RECT area = helm::user::rect_in_snapshot(parent, window, true);
    OffsetRect(&r, area.left, area.top);
    return r;
}

// The grid of the system's geometry dialog: single selection always shown,
// full rows, grid lines, its own background, and cells the parent colours.
TEST_F(ListTest, PaintsHeaderCellsSelectionAndGrid)
{
    // Three rows with the Value column set to "0.5", "1.5" and "2.5".
    HWND w = list_with(LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, 3);
    ListView_SetExtendedListViewStyle(w, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    constexpr COLORREF grid_back = RGB(0xF5, 0xFA, 0xFF);
    SendMessage(w, LVM_SETBKCOLOR, 0, grid_back);
    for (int row = 0; row < 3; ++row) {
        std::string value = std::to_string(row) + ".5";
        ListView_SetItemText(w, row, 2, value.data());
    }
    ListView_SetItemState(w, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(w);
    // Cells of the third column in the inactive caption's colours.
    draw_cells([](NMLVCUSTOMDRAW* cd) {
        const bool value = cd->iSubItem == 2;
        cd->clrText = value ? GetSysColor(COLOR_INACTIVECAPTIONTEXT) : RGB(0, 0, 0);
        cd->clrTextBk = value ? GetSysColor(COLOR_INACTIVECAPTION) : grid_back;
    });
    auto picture = helm::user::snapshot_window(m_parent);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "commctrl_list");
    const COLORREF face = GetSysColor(COLOR_BTNFACE);

    // The header: raised titles with their text.
    HWND header = ListView_GetHeader(w);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        RECT title{};
        ASSERT_TRUE(Header_GetItemRect(header, c, &title));
        const RECT t = in_picture(m_parent, header, title);
        // A raised title: highlight at its top-left corner, dark shadow at its bottom-right.
        EXPECT_TRUE(pixel_is(*picture, t.left, t.top, GetSysColor(COLOR_BTNHIGHLIGHT)));
        EXPECT_TRUE(pixel_is(*picture, t.right - 1, t.bottom - 1, GetSysColor(COLOR_3DDKSHADOW)));
        // More than five pixels near black (tolerance 60) inside the title: its text.
        EXPECT_GT(count_of(*picture, {t.left + 2, t.top + 2, t.right - 2, t.bottom - 2}, RGB(0, 0, 0), 60), 5);
    }

    // Row 0: the grid's background, the value cell in the parent's colours,
    // its text at the right as the column says.
    auto cell_of = [&](int row, int sub) {
        RECT r = sub_rect(w, row, sub);
        if (sub == 0)
            r.right = r.left + width(w, 0);
        r.right -= 1;   // the grid line
        r.bottom -= 1;
        return in_picture(m_parent, w, r);
    };
    const RECT name = cell_of(0, 0), value = cell_of(0, 2);
    // Every column is 80 wide, so the name cell's area serves for all cells.
    const int cell_area = (name.right - name.left) * (name.bottom - name.top);
    // 70% leaves room for the text.
    EXPECT_GT(count_of(*picture, name, grid_back), cell_area * 7 / 10);
    EXPECT_GT(count_of(*picture, value, GetSysColor(COLOR_INACTIVECAPTION)), cell_area * 7 / 10);
    const RECT ink = ink_bounds(*picture, value, GetSysColor(COLOR_INACTIVECAPTION), 40);
    // All the ink lies in the right half of the cell: the text is right-aligned.
    EXPECT_GT(ink.left, (value.left + value.right) / 2);

    // Row 1 is selected across the whole row in the highlight colours.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (int sub = 0; sub < 3; ++sub)
        EXPECT_GT(count_of(*picture, cell_of(1, sub), highlight), cell_area / 2) << sub;

    // Grid lines under each row and at each column's right edge.
    const RECT row0 = in_picture(m_parent, w, sub_rect(w, 0, 0));
    // Grid lines are in the button face colour: the last pixel row of row 0 and the column just
    // right of the name cell.
    EXPECT_TRUE(pixel_is(*picture, row0.left + 20, row0.bottom - 1, face));
    EXPECT_TRUE(pixel_is(*picture, name.right, name.top + 3, face));
    // Three rows fit: no bars.
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
}

// Titles press flat while the mouse holds them and turn grey when the header
// is disabled; without full-row selection only the first label is lit; a
// wide column brings the horizontal bar.
TEST_F(ListTest, PaintsPressedAndDisabledTitlesAndTheFirstLabelSelected)
{
    HWND w = list_with(0, 2);
    ListView_SetItemState(w, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetFocus(w);
    HWND header = ListView_GetHeader(w);
    RECT kind{};
    ASSERT_TRUE(Header_GetItemRect(header, 1, &kind));
    POINT at{(kind.left + kind.right) / 2, (kind.top + kind.bottom) / 2};
    ClientToScreen(header, &at);
    // Pressed and held, not released, so the picture shows the title down.
    helm::user::input::mouse_button(at, helm::user::input::Button::left, true);
    driver::pump_until_idle();
    auto pressed = helm::user::snapshot_window(m_parent);
    ASSERT_TRUE(pressed);
    helm::gdi::testing::keep_png(*pressed, "commctrl_list_pressed");
    const RECT k = in_picture(m_parent, header, kind);
    // The held title shows shadow at its top-left; the Name title beside it is still raised.
    EXPECT_TRUE(pixel_is(*pressed, k.left, k.top, GetSysColor(COLOR_BTNSHADOW)));
    RECT name_title{};
    Header_GetItemRect(header, 0, &name_title);
    const RECT n = in_picture(m_parent, header, name_title);
    EXPECT_TRUE(pixel_is(*pressed, n.left, n.top, GetSysColor(COLOR_BTNHIGHLIGHT)));
    helm::user::input::mouse_button(at, helm::user::input::Button::left, false);
    driver::pump_until_idle();
    // The release completes the click.
    EXPECT_EQ(heard(LVN_COLUMNCLICK).size(), 1u);

    // The selection lights the first label only, as wide as its text.
    const RECT label = in_picture(m_parent, w, [&] {
        RECT r{LVIR_LABEL, 0, 0, 0};
        SendMessage(w, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }());
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EnableWindow(header, FALSE);
    auto picture = helm::user::snapshot_window(m_parent);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "commctrl_list_disabled");
    EXPECT_GT(count_of(*picture, label, highlight), 20);
    // The last 10 pixels of the label and column 1 of row 0 carry no highlight.
    EXPECT_EQ(count_of(*picture, {label.right - 10, label.top, label.right, label.bottom}, highlight), 0);
    EXPECT_EQ(count_of(*picture, in_picture(m_parent, w, sub_rect(w, 0, 1)), highlight), 0);
    // Disabled titles: grey text, no black.
    EXPECT_EQ(count_of(*picture, k, RGB(0, 0, 0), 40), 0);
    EXPECT_GT(count_of(*picture, k, GetSysColor(COLOR_GRAYTEXT), 40), 5);

    // 80 + 80 + 400 passes the client width and brings the horizontal bar; back to 80 it goes.
    ListView_SetColumnWidth(w, 2, 400);
    EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL, 0);
    ListView_SetColumnWidth(w, 2, 80);
    EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL, 0);
}

}  // namespace
}  // namespace views_test
