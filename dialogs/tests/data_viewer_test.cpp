// The data viewer with the real value grid made by class id from its
// template: the rows of every viewer type, values written by logical row
// index, row colours, and the texts in the chosen language.

#include <memory>
#include <string>
#include <vector>

#include "helm/dialogs/C_Q_DlgDataViewer.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "dialogs_fixture.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "helm/valuegrid/ValuegridRows.h"

namespace {

using helm::com::ComPtr;

// One row a viewer type must show: index is the logical row that P_SetValue writes, label is its
// text, and max, min and bounded are the limits the grid row must carry. By default a row is
// unbounded with both limits at zero.
struct Expected {
    unsigned index;
    const char* label;
    double max = 0, min = 0;
    bool bounded = false;
};
// The limits of the kinds of rows.
Expected heading(unsigned index, const char* label = "Heading") { return {index, label, 360, 0, true}; }
// Attitude rows are bounded from -180 to 180. Heading rows, from the line above, are bounded from
// 0 to 360 and take the label "Heading" unless another is given.
Expected attitude(unsigned index, const char* label) { return {index, label, 180, -180, true}; }
// These rows are shared by several types, so they are declared once. Latitude is logical index 0
// with limits -90 to 90, and longitude is index 1 with limits 0 to 360.
const Expected latitude{0, "Latitude", 90, -90, true};
const Expected longitude{1, "Longitude", 360, 0, true};
const Expected altitude{2, "Altitude"};
const Expected speed_norm{48, "Speed norm"};
const Expected heave{17, "Heave"};
const Expected time_row{28, "Time"};

// The rows are listed in the order the grid shows them. digits is the same for every row of the
// type: it is 20 unless given, and only type 10 expects 15.
struct TypeCase {
    unsigned short type;
    std::vector<Expected> rows;
    unsigned short digits = 20;
};

const std::vector<TypeCase>& every_type()
{
    // The table is built once, on the first call. Types 25 and 29 expect an empty grid. The same
    // logical index can carry different labels in different types, for example 28 as "Time" or
    // "UTC time", and 11 as "Heading" or "Delta heading".
    static const std::vector<TypeCase> cases = {
        {0, {heading(11), attitude(12, "Roll"), attitude(13, "Pitch"), heave, latitude, speed_norm}},
        {1, {heading(11), attitude(12, "Roll"), attitude(13, "Pitch")}},
        {2, {{14, "Heading std. dev."}, {15, "Roll std. dev."}, {16, "Pitch std. dev."}}},
        {3, {latitude, speed_norm}},
        {4, {latitude, longitude, altitude}},
        {5, {{6, "Zone I"}, {7, "Zone C"}, {8, "UTM North"}, {9, "UTM East"}, {10, "UTM altitude "}}},
        {6, {{3, "Latitude std. dev.", 90, -90, true}, {4, "Longitude std. dev.", 360, 0, true}, {5, "Altitude std. dev."}}},
        {7, {{42, "North speed"}, {43, "East speed"}, {44, "Vert. speed"}, speed_norm}},
        {8, {{45, "North speed std. dev."}, {46, "East speed std. dev."}, {47, "Vert. speed std. dev."}}},
        {9, {heave, {18, "Surge"}, {19, "Sway"}}},
        {10, {{20, "Heave speed"}, {21, "Surge speed"}, {22, "Sway speed"}}, 15},
        {11, {latitude, longitude, {11, "Heading"}, {12, "Roll"}, {13, "Pitch"}, heave, speed_norm}},
        {12, {{23, "North current"}, {24, "East current"}}},
        {13, {{25, "North current std. dev."}, {26, "East current std. dev."}}},
        {14, {time_row}},
        {15, {latitude, longitude, altitude, {27, "Mode"}, time_row}},
        {16, {latitude, longitude, altitude, {27, "Mode"}, time_row}},
        {17, {{28, "UTC time"}}},
        {18, {{34, "Bottom speedX"}, {35, "Bottom speedY"}, {36, "Bottom speedZ"}, {37, "Water speedX"},
              {38, "Water speedY"}, {39, "Water speedZ"}, {40, "Sound speed"}, {2, "Range to bottom"}, time_row}},
        {19, {speed_norm, time_row}},
        {20, {{29, "Depth"}, time_row}},
        {21, {{31, "N\xB0 beacon"}, {32, "TpCode"}, latitude, longitude, altitude, {33, "Delay"}, time_row}},
        {22, {{31, "N\xB0 beacon"}, latitude, longitude, altitude, {30, "Range"}, time_row}},
        {23, {{41, "CTD sound speed"}}},
        {24, {{49, "Bias fog X"}, {50, "Bias fog Y"}, {51, "Bias fog Z"}, {52, "Bias acc X"}, {53, "Bias acc Y"},
              {54, "Bias acc Z"}, {55, "Bias log"}}},
        {25, {}},
        {26, {{11, "Heading"}, {12, "Roll"}, {13, "Pitch"}}},
        {27, {{11, "Delta heading"}, {12, "Delta roll"}, {13, "Delta pitch"}, {56, "Factor"}}},
        {28, {{11, "Delta heading"}, {12, "Delta roll"}, {13, "Delta pitch"}, {0, "Latitude"}}},
        {29, {}},
    };
    return cases;
}

class DataViewer : public dialogs_test::WithMainWindow {
protected:
    // The value grid plug-in is registered for the test, so the dialog can create its grid
    // control.
    DataViewer() : WithMainWindow({dialogs_test::valuegrid_plugin}) {}
    // TearDown calls this before it unregisters the plug-in and checks that no object is left. The
    // row interface is released first, then the dialog that hosts the grid.
    void closing() override
    {
        m_rows.reset();
        m_viewer.reset();
    }

    // The type is set before Create, and the rows are read straight after, so the rows reflect the
    // type given here.
    C_Q_DlgDataViewer& open(unsigned short type, int width = 300, int height = 200)
    {
        m_viewer = std::make_unique<C_Q_DlgDataViewer>(&m_main);
        m_viewer->P_SetTypeViewer(type);
        EXPECT_TRUE(m_viewer->Create(IDD_DATA_VIEWER, &m_main));
        m_viewer->MoveWindow(10, 10, width, height);
        m_viewer->ShowWindow(SW_SHOW);
        // AtlAxGetControl gives the hosted control's IUnknown. The query below leaves m_rows empty
        // when the control has no IValuegridRows interface.
        ComPtr<IUnknown> grid;
        AtlAxGetControl(::GetDlgItem(m_viewer->m_hWnd, IDC_VALUEGRID), grid.put());
        m_rows = grid.query<IValuegridRows>();
        EXPECT_TRUE(m_rows) << "the viewer made no grid";
        return *m_viewer;
    }
    // Rows are read by their position in the grid, not by logical index. With no grid the loop
    // condition fails at once and the result is empty.
    std::vector<ValuegridRow> rows()
    {
        std::vector<ValuegridRow> out;
        for (USHORT i = 0; m_rows && i < m_rows->RowCount(); ++i) {
            out.emplace_back();
            m_rows->GetRow(i, &out.back());
        }
        return out;
    }
    // Writes "v<index>" into every logical row, as the main window does.
    void write_every_index(unsigned last = C_Q_DlgDataViewer::logical_rows - 1)
    {
        // last is inclusive, so the default writes every logical row from 0 to logical_rows - 1.
        for (unsigned index = 0; index <= last; ++index) {
            CString text;
            text.Format("v%u", index);
            m_viewer->P_SetValue(index, &text);
        }
    }

    std::unique_ptr<C_Q_DlgDataViewer> m_viewer;
    ComPtr<IValuegridRows> m_rows;
};

TEST_F(DataViewer, EveryTypeMakesItsRowsAddressedByLogicalIndex)
{
    for (const TypeCase& c : every_type()) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // The previous viewer is destroyed before the next one is made, so only one viewer and one
        // grid exist at a time.
        m_viewer.reset();
        C_Q_DlgDataViewer& viewer = open(c.type);
        EXPECT_TRUE(viewer.IsWindowVisible()) << "the viewer stays open";
        std::vector<ValuegridRow> shown = rows();
        // An ASSERT ends the whole test, not just this type, when a row count differs.
        ASSERT_EQ(shown.size(), c.rows.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            const Expected& e = c.rows[i];
            EXPECT_EQ(shown[i].label, e.label) << i;
            EXPECT_EQ(shown[i].value, "---") << i;
            EXPECT_EQ(shown[i].unit, " ") << i;
            EXPECT_EQ(shown[i].digits, c.digits) << i;
            EXPECT_EQ(shown[i].bounded, e.bounded) << i;
            EXPECT_EQ(shown[i].maximum, e.max) << i;
            EXPECT_EQ(shown[i].minimum, e.min) << i;
            EXPECT_FALSE(shown[i].edit_mode) << i;
            EXPECT_TRUE(shown[i].state) << i;
        }
        // Each row takes the value of its own logical index and no other:
        // an index the type did not fill, or one past 56, writes nowhere.
        write_every_index(70);
        shown = rows();
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].value, "v" + std::to_string(c.rows[i].index)) << i;
    }
}

TEST_F(DataViewer, RowStatesFollowTheColourCallsOfTheType)
{
    // Each row becomes '+' when its state is set and '-' otherwise, in grid order.
    auto states = [&] {
        std::string out;
        for (const ValuegridRow& r : rows())
            out += r.state ? '+' : '-';
        return out;
    };
    // Type 0 (heading, roll, pitch, heave, latitude, speed): only the three
    // attitude rows follow the colour; heave has its own state.
    open(0);
    m_viewer->P_SetColorViewer(false);
    EXPECT_EQ(states(), "---+++");
    m_viewer->P_SetColorHeaveViewer(false);
    EXPECT_EQ(states(), "----++");
    m_viewer->P_SetColorViewer(true);
    EXPECT_EQ(states(), "+++-++") << "heave keeps its state";
    // A reset with true brings back every state, heave included.
    m_viewer->P_InitDataViewer(true);
    EXPECT_EQ(states(), "++++++");

    // Type 9 (heave, surge, sway): every row follows; the heave state comes
    // back after the loop only when heave is managed.
    m_viewer.reset();
    open(9);
    m_viewer->P_SetColorHeaveViewer(false);
    EXPECT_EQ(states(), "-++");
    m_viewer->P_SetColorViewer(true);
    EXPECT_EQ(states(), "+++");
    // Trace from "+++": once heave is managed, the colour call turns all three rows off, heave
    // alone is turned back on, and the second colour call leaves heave at '+'. The result is
    // "+--".
    m_viewer->P_SetManageHeave(true);
    m_viewer->P_SetColorViewer(false);
    m_viewer->P_SetColorHeaveViewer(true);
    m_viewer->P_SetColorViewer(false);
    EXPECT_EQ(states(), "+--");

    // A type without a heave row: its state touches nothing.
    m_viewer.reset();
    // Type 17 shows only the UTC time row.
    open(17);
    m_viewer->P_SetManageHeave(true);
    m_viewer->P_SetColorHeaveViewer(false);
    EXPECT_EQ(states(), "+");
}

TEST_F(DataViewer, InitBringsEveryRowBackToNoValue)
{
    // Type 11 has seven rows, all of which are written and then turned off before the reset
    // without state.
    open(11);
    write_every_index();
    m_viewer->P_SetColorViewer(false);
    m_viewer->P_InitDataViewer(false);
    for (const ValuegridRow& r : rows()) {
        EXPECT_EQ(r.value, "---");
        EXPECT_FALSE(r.state) << "without reset the colour stays";
    }
    m_viewer->P_InitDataViewer(true);
    for (const ValuegridRow& r : rows())
        EXPECT_TRUE(r.state);
}

TEST_F(DataViewer, GrowsWithItsWindowAndPaintsTheAlarmColour)
{
    open(0, 240, 150);
    HWND grid = ::GetDlgItem(m_viewer->m_hWnd, IDC_VALUEGRID);
    // The viewer opened at 240 by 150 and is moved here to 320 by 180. The grid must resize with
    // it, and its last unit column must be laid out to end at 318.
    m_viewer->MoveWindow(10, 10, 320, 180);
    CRect client;
    ::GetClientRect(grid, &client);
    EXPECT_EQ(client, CRect(0, 0, 320, 180)) << "the grid fills the viewer";
    EXPECT_EQ(rows().back().unit_rect.right, 318) << "and is laid out again";

    // The literal is split after the \xB0 escape because a hex escape would otherwise go on to
    // absorb the following hex digits.
    const char* values[] = {"359.95", "-12.50", "3.25", "0.42", "48\xB0" "12.345'N", "12.40"};
    for (unsigned i = 0; i < 6; ++i) {
        CString text = values[i];
        // The values go through the logical indices of type 0, in row order: 11, 12, 13, 17, 0,
        // 48.
        m_viewer->P_SetValue(every_type()[0].rows[i].index, &text);
    }
    m_viewer->P_SetColorViewer(false);
    auto picture = helm::user::snapshot_window(m_main.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "data_viewer_type0");
    // value_rect is relative to the grid, so it is shifted by the grid's place in the picture of
    // the main window.
    const RECT origin = helm::user::rect_in_snapshot(m_main.m_hWnd, grid, true);
    std::vector<ValuegridRow> shown = rows();
    for (size_t i = 0; i < shown.size(); ++i) {
        RECT value = shown[i].value_rect;
        OffsetRect(&value, origin.left, origin.top);
        // After the colour call only the three attitude rows are painted red. The other rows keep
        // a white value cell. Both checks use a tolerance of 40.
        const bool alarm = i < 3;
        EXPECT_EQ(helm::gdi::testing::count_of(*picture, value, RGB(255, 0, 0), 40) > 0, alarm) << i;
        EXPECT_EQ(helm::gdi::testing::count_of(*picture, value, RGB(255, 255, 255), 40) > 0, !alarm) << i;
    }

    m_viewer.reset();
    // The viewer is only 40 high, enough for type 17's single row. That row is logical index 28.
    open(17, 240, 40);
    CString utc = "13:05:07.25";
    m_viewer->P_SetValue(28, &utc);
    picture = helm::user::snapshot_window(m_main.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "data_viewer_type17");
    EXPECT_EQ(rows().at(0).label, "UTC time");
}

TEST_F(DataViewer, LabelsComeInTheChosenLanguage)
{
    // Language 0 must give these labels for type 0.
    m_language.set(0);
    open(0);
    std::vector<std::string> labels;
    for (const ValuegridRow& r : rows())
        labels.push_back(r.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Cap", "Roulis", "Tangage", "Pilonnement", "Latitude", "Norme vitesse"}));
}

TEST_F(DataViewer, WithoutWindowsEverythingIsSkipped)
{
    // Nothing is created here. Each call below runs before the dialog has a window, and must not
    // fail.
    C_Q_DlgDataViewer viewer(&m_main);
    viewer.P_SetTypeViewer(0);
    CString text = "1";
    viewer.P_SetValue(11, &text);
    viewer.P_SetColorViewer(false);
    viewer.P_InitDataViewer(true);
    // Without its grid (not registered), the dialog opens and its calls are
    // skipped.
    helm::com::testing::unregister_plugin(dialogs_test::valuegrid_plugin);
    ASSERT_TRUE(viewer.Create(IDD_DATA_VIEWER, &m_main));
    EXPECT_EQ(::GetDlgItem(viewer.m_hWnd, IDC_VALUEGRID), nullptr);
    viewer.P_SetValue(11, &text);
    viewer.P_SetColorViewer(false);
    // The viewer is local, so closing does not see it, and its window is destroyed here before the
    // main window.
    viewer.DestroyWindow();
}

}  // namespace
