// The main window against the simulated sensor through a real Portserver:
// the heading reaches the main viewer, the expert view, the 3D compass and
// the graph as the link decoded it; without headings for 5 s the displays
// go back to "---" while the link stays up, and the reading of the sensor
// runs again when they come back; a status bit set and cleared lights and
// dims its item in the status tree, with one event line each time; the
// close question.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "helm/app/C_Q_DlgStatus.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/toolkit/CColorTools.h"
#include "helm/user/snapshot.h"
#include "helm/valuegrid/ValuegridRows.h"
#include "main_window_fixture.h"

using namespace app_processes;

namespace {

using helm::com::ComPtr;

// The value shown in logical row `index` of a data viewer.
std::string row_value(C_Q_DlgDataViewer& viewer, const char* label)
{
    ComPtr<IUnknown> grid;
    AtlAxGetControl(::GetDlgItem(viewer.m_hWnd, IDC_VALUEGRID), grid.put());
    ComPtr<IValuegridRows> rows = grid.query<IValuegridRows>();
    for (USHORT i = 0; rows && i < rows->RowCount(); ++i) {
        ValuegridRow row;
        if (rows->GetRow(i, &row) == S_OK && row.label == label)
            return row.value;
    }
    return "(no row " + std::string(label) + ")";
}

std::string degrees(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.03f \xB0", value);
    return text;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// No link stored: the link panel opens by itself, its page offering the
// default sensor address that a socket link would use.
TEST_F(MainWindowTest, AtTheFirstStartTheLinkPageOffersTheDefaultAddress)
{
    open_main_window("");
    C_Q_DlgIhmSettings& panel = m_main->F_GetIhmSettings();
    ASSERT_TRUE(pump_until([&] { return panel.m_hWnd && panel.IsWindowVisible(); }, 30000)) << states();
    BYTE a[4] = {};
    ASSERT_EQ(panel.F_GetLinkPage().F_GetIPAdresse(a[0], a[1], a[2], a[3]), 0);
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{192, 168, 0, 100}));
}

class MainWindowLink : public MainWindowTest {
protected:
    const sTVRDATA& data() { return *m_app.m_server.F_GetTvrDataDecoder()->F_GetTvrData(); }
    C_Q_DlgDataViewer& viewer() { return m_app.m_dataViewer; }
    // Data stopped and what was on its way shown: the record holds still
    // and the main viewer shows its heading.
    void hold_data()
    {
        sensor_command("data off");
        float last = -1;
        ASSERT_TRUE(pump_until([&] {
            const bool still = data().Heading == last && row_value(viewer(), "Heading") == degrees(last);
            last = data().Heading;
            driver::pump_until_idle();
            return still;
        }, 4000));
    }
};

TEST_F(MainWindowLink, HeadingsReachEveryDisplayAndTheWatchdogResetsThemWhileTheLinkStays)
{
    open_and_load();
    ASSERT_EQ(states().rfind("Disconnected; Connecting...; Connected; Loading...; Connected; ", 0), 0u) << states();
    driver::click(m_main->GetDlgItem(IDC_BUTTON_GRAPH)->m_hWnd);
    ASSERT_TRUE(m_app.m_graph.IsWindowVisible());
    driver::click(m_main->GetDlgItem(IDC_BUTTON_EXPERT_VIEW)->m_hWnd);
    ASSERT_TRUE(m_main->F_GetExpertView().IsWindowVisible());
    ASSERT_TRUE(pump_until([&] { return m_app.m_graph.manager().ring(4).GetNbPoint() > 3; }, 10000));

    // One heading, roll and pitch, everywhere the same.
    hold_data();
    const sTVRDATA held = data();
    EXPECT_EQ(row_value(viewer(), "Heading"), degrees(held.Heading));
    EXPECT_EQ(row_value(viewer(), "Roll"), degrees(held.Roll));
    EXPECT_EQ(row_value(viewer(), "Pitch"), degrees(held.Pitch));
    EXPECT_EQ(row_value(*m_main->F_GetExpertView().F_GetViewer(1), "Heading"), degrees(held.Heading));
    const C_Q_GraphManager& graph = m_app.m_graph.manager();
    EXPECT_FLOAT_EQ(graph.ring(4).GetLastValue(), held.Heading);
    EXPECT_FLOAT_EQ(graph.ring(1).GetLastValue(), held.Roll);
    EXPECT_FLOAT_EQ(graph.ring(2).GetLastValue(), held.Pitch);
    // Once data are quiet the gauge is handed the samples that came after
    // its last redraw: its time range ends at the newest.
    ASSERT_TRUE(pump_until([&] { return !graph.F_HasPending(); }, 5000));
    double range_low = 0, range_high = 0;
    m_app.m_graph.gauge().F_GetTimeRange(&range_low, &range_high);
    EXPECT_NEAR(range_high, graph.ring(1).GetLastTime() / 1000, 1e-9);
    // Pictures for a person to look at; the panels lie over the main window.
    using helm::gdi::testing::keep_png;
    keep_png(*helm::user::snapshot_window(m_main->F_GetExpertView().m_hWnd), "helmsight_expert_view");
    keep_png(*helm::user::snapshot_window(m_app.m_graph.m_hWnd), "helmsight_graph");
    m_main->F_GetExpertView().ShowWindow(SW_HIDE);
    m_app.m_graph.ShowWindow(SW_HIDE);
    keep_png(*helm::user::snapshot_window(m_main->m_hWnd), "helmsight_main_window");

    // The docked 3D compass shows what a compass given the same values
    // shows, pixel for pixel; the rose menu's commands change nothing.
    C_Q_DlgCompassRose& rose = m_app.m_compassRose;
    ASSERT_TRUE(rose.F_GetWndState());
    CRect docked;
    rose.GetWindowRect(&docked);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "reference", WS_POPUP | WS_VISIBLE, 0, 0, docked.Width() + 20,
                              docked.Height() + 20, nullptr, nullptr));
    C_Q_DlgCompassRose reference(&host);
    ASSERT_TRUE(reference.Create(IDD_COMPASS_ROSE, &host));
    reference.MoveWindow(0, 0, docked.Width(), docked.Height());
    reference.ShowWindow(SW_SHOW);
    auto compare_with_reference = [&] {
        auto shown = helm::user::snapshot_window(rose.m_hWnd);
        auto expected = helm::user::snapshot_window(reference.m_hWnd);
        helm::gdi::testing::keep_png(*shown, "main_window_compass");
        int differ = 0;
        for (int y = 0; y < shown->height(); ++y)
            for (int x = 0; x < shown->width(); ++x)
                differ += shown->pixel(x, y) != expected->pixel(x, y);
        // A compass with no card drawn (no control) would be blank in both.
        const int ink = helm::gdi::testing::ink_count(*shown, helm::gdi::testing::whole(*shown), shown->pixel(0, 0));
        return testing::AssertionResult(differ == 0 && ink > 1000) << differ << " pixels differ, ink " << ink;
    };
    // The compass draws a change too small to see once the attitude holds.
    auto same_as_reference = [&](float heading, float roll, float pitch) {
        reference.P_SetHeading(heading);
        reference.P_SetPitch(pitch);
        reference.P_SetRoll(roll);
        pump_until([&] { return bool(compare_with_reference()); }, 5000);
        return compare_with_reference();
    };
    EXPECT_TRUE(same_as_reference(held.Heading, held.Roll, held.Pitch));
    m_main->SendMessage(WM_COMMAND, 3782, 0);
    m_main->SendMessage(WM_COMMAND, 3783, 0);
    EXPECT_TRUE(rose.F_GetWndState() && rose.IsWindowVisible());

    // No heading for 5 s: "---" everywhere, the compass at 0, the link up.
    const size_t loads = std::count(m_states.begin(), m_states.end(), "Loading...");
    ASSERT_TRUE(pump_until([&] { return row_value(viewer(), "Heading") == "---"; }, 15000));
    EXPECT_EQ(row_value(viewer(), "Roll"), "---");
    m_main->F_GetExpertView().ShowWindow(SW_SHOW);
    EXPECT_EQ(row_value(*m_main->F_GetExpertView().F_GetViewer(1), "Heading"), "---");
    m_main->F_GetExpertView().ShowWindow(SW_HIDE);
    EXPECT_EQ(m_main->F_GetStateString(), "Connected");
    EXPECT_EQ(m_app.m_server.F_GetCnxSystemState(), 1);
    EXPECT_FALSE(m_main->F_GetStatus().F_IsBuilt());
    EXPECT_TRUE(same_as_reference(0, 0, 0));
    reference.DestroyWindow();
    host.DestroyWindow();

    // Headings again: shown, and the sensor read again from the start.
    sensor_command("data on");
    ASSERT_TRUE(pump_until([&] { return row_value(viewer(), "Heading") != "---"; }, 15000));
    ASSERT_TRUE(pump_until([&] { return size_t(std::count(m_states.begin(), m_states.end(), "Loading...")) > loads && loaded(); },
                           100000))
        << states();
    // The end of a load is told at a tick that finds the queue empty, and
    // the link tells an answer once its entry has left the queue: the status
    // texts that build the tree may come just after the end.
    EXPECT_TRUE(pump_until([&] { return m_main->F_GetStatus().F_IsBuilt(); }, 20000));
}

TEST_F(MainWindowLink, AStatusBitSetAndClearedLightsAndDimsItsItemWithOneEventLineEach)
{
    open_and_load();
    C_Q_DlgStatus& status = m_main->F_GetStatus();
    ASSERT_TRUE(pump_until([&] { return status.F_IsBuilt() && status.F_GetTree().GetCount() > 10; }, 20000));
    sSTATUS& record = m_app.m_server.F_GetTvrCtrlCmd()->F_GetAllTvrText()->Status[TVR_STATUS_SYS].Word[0].Bit[6];
    // Its event category writes a line when it is set and another when it clears.
    ASSERT_STREQ(record.text, "STASYS bit 6");
    ASSERT_NE(record.tree_item, 0u);
    ASSERT_EQ(record.changed, 0) << "an item of its own";
    CTreeCtrlColor& tree = status.F_GetTree();
    const HTREEITEM item = reinterpret_cast<HTREEITEM>(uintptr_t(record.tree_item));
    const COLORREF lit = CColorTools::F_ColorLighten(RGB(record.red, record.green, record.blue), 45);
    const COLORREF dimmed = CColorTools::F_ColorLighten(0x1E1E1E, 20);
    // The colour of the item's text in a picture of the tree: its
    // brightest pixel (the strokes' edges are blended with the black).
    auto text_colour = [&] {
        tree.EnsureVisible(item);
        CRect rect;
        tree.GetItemRect(item, &rect, TRUE);
        auto picture = helm::user::snapshot_window(tree.m_hWnd);
        const RECT client = helm::user::rect_in_snapshot(tree.m_hWnd, tree.m_hWnd, true);
        rect.OffsetRect(client.left, client.top);
        COLORREF brightest = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF c = picture->colour(x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) > GetRValue(brightest) + GetGValue(brightest) + GetBValue(brightest))
                    brightest = c;
            }
        return brightest;
    };
    auto shown_in = [&](COLORREF colour) { return helm::gdi::testing::near_colour(text_colour(), colour, 8); };
    const std::string log_path = m_dir.file("LogFile/TalvorLog.log");
    auto lines = [&] { return count(helm::test::read_file(log_path), "\n"); };
    ASSERT_TRUE(pump_until([&] { return shown_in(dimmed); }, 10000)) << "clear at first: " << std::hex << text_colour();
    const int before = lines();

    sensor_command("status STASYS 1 6 on");
    ASSERT_TRUE(pump_until([&] { return shown_in(lit); }, 10000)) << std::hex << text_colour() << " for " << lit;
    ASSERT_TRUE(pump_until([&] { return lines() == before + 1; }, 10000)) << lines() - before;
    EXPECT_EQ(count(helm::test::read_file(log_path), "STASYS bit 6"), 1);
    auto picture = helm::user::snapshot_window(status.m_hWnd);
    helm::gdi::testing::keep_png(*picture, "status_tree_bit_set");

    sensor_command("status STASYS 1 6 off");
    ASSERT_TRUE(pump_until([&] { return shown_in(dimmed); }, 10000));
    ASSERT_TRUE(pump_until([&] { return lines() == before + 2; }, 10000)) << lines() - before;
    // The words repeat every second; an unchanged word writes nothing.
    const size_t repeats = m_states.size();
    sensor_command("status STASYS 1 6 off");
    int status_messages = 0;
    const UINT data_message = C_Q_TvrData::F_GetTvrDataMsg();
    helm::user::testing::MessageLog watch(m_main->m_hWnd);
    ASSERT_TRUE(pump_until([&] {
        status_messages = 0;
        for (const auto& m : watch.messages())
            status_messages += m.message == data_message && m.lParam == TVR_DATA_STATUS_SYS;
        return status_messages >= 2;
    }, 10000));
    EXPECT_EQ(lines(), before + 2);
    EXPECT_EQ(m_states.size(), repeats);
}

TEST_F(MainWindowLink, TheCloseQuestionOnNoKeepsTheWindowOnYesLetsTheLinkGoAndTheServerEnd)
{
    open_and_load();
    m_answer = IDNO;
    m_main->PostMessage(WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump_until([&] { return !m_questions.empty(); }, 5000));
    EXPECT_EQ(m_questions[0].text, "Exit Corvane ?");
    EXPECT_EQ(m_questions[0].type, UINT(MB_YESNO | MB_ICONHAND));
    driver::pump_until_idle();
    EXPECT_TRUE(m_main->IsWindowVisible());
    EXPECT_EQ(m_app.m_server.F_GetCnxSystemState(), 1);

    m_answer = IDYES;
    m_main->PostMessage(WM_CLOSE, 0, 0);
    ASSERT_TRUE(pump_until([&] { return closed(); }, 20000));
    EXPECT_EQ(m_questions.size(), 2u) << "asked once more, not again on the disconnection";
    EXPECT_EQ(m_app.m_server.F_GetCnxSystemState(), 0);
    EXPECT_TRUE(helm::test::eventually([] { return !server_running(); }, 20000)) << "the server has no client left";
    const std::string settings = helm::test::read_file(m_profile.path());
    EXPECT_GT(settings.find("MainWndPosition="), settings.find("[Window State]")) << settings;
}

}  // namespace
