// The input/output panel: its categories and tabs for a Talvor4, the
// question on unsent changes when the operator changes tab, and the
// user-defined output protocol read from a file of the library.

#include "helm/app/PanelsRes.h"
#include "panels_fixture.h"

namespace {

using namespace panels_test;

class IOSettingsTest : public PanelsTest {
protected:
    // The model is set and its reading finished before the panel is shown, so the panel builds its
    // categories and tabs for a Talvor4.
    void SetUp() override
    {
        PanelsTest::SetUp();
        m_link->F_GetTvrCtrlCmd()->F_SetTvrSystemType(TVR_MODEL_TALVOR4);
        // Drops the requests the reading's start queued, so tests see only what the panel queues.
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        driver::pump_until_idle();
        m_host->loading.F_UpdateDialog(0);
        driver::pump_until_idle();
        // The folder is given before the panel is shown.
        m_host->io.F_SetFolder(m_dir.path().c_str());
        ASSERT_TRUE(m_host->show(m_host->io, IDD_IO_SETTINGS));
    }
};

TEST_F(IOSettingsTest, CategoriesAndTabsOfATalvor4)
{
    C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
    const std::vector<std::string> serial = tab_names(m_host->io);
    // Output ports come first, so the first input tab sits at the index equal to the number of
    // output ports.
    ASSERT_EQ(serial.size(), commands->F_GetTvrNbRsPort());
    EXPECT_EQ(serial.front(), "Output A");
    EXPECT_EQ(serial[commands->F_GetTvrNbRsOutPort()], "Input A");
    m_host->io.P_SelectCategory(C_Q_DlgIOSettings::pulse_in_category);
    EXPECT_EQ(tab_names(m_host->io), (std::vector<std::string>{"PPS", "Synchro1", "Synchro2", "Log"}));
    m_host->io.P_SelectCategory(C_Q_DlgIOSettings::pulse_out_category);
    EXPECT_EQ(tab_names(m_host->io), (std::vector<std::string>{"Pulse A", "Pulse B"}));
}

TEST_F(IOSettingsTest, LeavingATabWithChangesAsksThenSendsOrDropsThem)
{
    struct Case {
        int answer;
        int tab_after;            // the tab shown once answered
        std::vector<int> queued;  // what the answer queued
    } cases[] = {
        {IDYES, 0, {1561}},  // the left tab stays, its change is sent
        {IDNO, 1, {}},       // the next tab is shown, the change dropped
    };
    C_Q_DlgIOSettings& io = m_host->io;
    C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
        // Each case starts from port A at rate 100 and port B at rate 500, and with an empty
        // queue.
        sensor_says("$KVCNF,RSOUTA,3,0,100,1,0,");
        sensor_says("$KVCNF,RSOUTB,3,0,500,1,0,");
        commands->P_RemoveAllFifo();
        io.P_Reset();
        io.P_OnCnfAnswer(0);
        ASSERT_EQ(io.F_Tab(), 0);
        HWND rate = ::GetDlgItem(io.F_GetOutputPage().m_hWnd, IDC_OUT_RATE);
        ASSERT_TRUE(::IsWindowEnabled(rate));
        driver::focus(rate);
        // Moves the rate list to its next entry, so the rate differs from 100, as checked next.
        driver::press(VK_DOWN);  // the next rate
        driver::pump_until_idle();
        ASSERT_NE(io.F_GetOutputPage().F_GetRate(), 100);
        const int chosen = io.F_GetOutputPage().F_GetRate();

        // The operator clicks the second tab (a click elsewhere first: two
        // quick clicks on it would be a double click).
        driver::click(io.GetDlgItem(IDC_PANEL_SEPARATOR_BOTTOM)->m_hWnd);
        m_boxes.clear();
        // The message-box hook returns this value, so it chooses Yes or No.
        m_answer = c.answer;
        HWND tab = io.GetDlgItem(IDC_IO_TAB)->m_hWnd;
        // The tab's item rectangle is in the tab control's client coordinates. Its centre is
        // turned into screen coordinates for a real click.
        RECT r{};
        ::SendMessage(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(tab, &at);
        driver::click_at(at);
        driver::pump_until_idle();

        EXPECT_EQ(m_boxes, std::vector<std::string>{"Settings has changed !\nAre you sure, you want to save the modification ?"});
        EXPECT_EQ(io.F_Tab(), c.tab_after);
        EXPECT_EQ(::SendMessage(tab, TCM_GETCURSEL, 0, 0), c.tab_after);
        // With Yes, only 1561 is queued; its frame below carries port A's new rate.
        EXPECT_EQ(queued(), c.queued);
        if (c.answer == IDYES) {
            CString frame;
            commands->P_MakeTvrFrame(1561, 1, &frame);
            // The frame is compared up to the '*' that starts its checksum.
            EXPECT_EQ(std::string(frame).substr(0, std::string(frame).find('*')),
                      "$KVCNF,RSOUTA,3,0," + std::to_string(chosen) + ",1,0,");
            EXPECT_TRUE(io.F_IsSendPending());
        } else {
            // Port B shows its own rate, and port A's change is gone.
            EXPECT_EQ(io.F_GetOutputPage().F_GetRate(), 500);
            // With No, port A's kept settings still hold the sensor's 100.
            EXPECT_EQ(commands->F_GetAllTvrCnfIhm()->RsPort[0].OutRate, 100);
            io.P_SelectTab(0);
            EXPECT_EQ(io.F_GetOutputPage().F_GetRate(), 100);
        }
        // Empties the queue so the next case sees only what it queues.
        commands->P_RemoveAllFifo();
    }
}

TEST_F(IOSettingsTest, TheUserProtocolIsTheFilesTextUpToItsLastTilde)
{
    C_Q_RubRsProOutSettingsTalvor& page = m_host->io.F_GetOutputPage();
    ASSERT_TRUE(page.m_hWnd);
    C_Q_ListTable protocols = {"NMEA", "Binary", "User"};
    // Three entries, so the user's protocol is index 2, the last one.
    page.F_InitListProtocol(&protocols, 3);
    const struct {
        const char* content;
        const char* definition;
    } cases[] = {
        {"$HDG,%H~%R~\r\nnotes after the last", "$HDG,%H~%R~"},
        {"no tilde at all", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string file = m_dir.file("proto.txt");
        helm::test::write_file(file, c.content);
        helm::user::set_file_dialog_answer([&](const helm::user::FileDialogQuestion&) {
            return helm::user::FileDialogChoice{true, file, 0};
        });
        // Selection goes back to the first entry, so the key press below changes it each time and
        // the file dialog is asked again.
        page.F_SetCurSelListProtocol(0);
        HWND list = ::GetDlgItem(page.m_hWnd, IDC_OUT_PROTOCOL);
        driver::focus(list);
        // Choosing the user entry opens the file dialog, which the hook answers with proto.txt.
        driver::press(VK_END);  // the user's protocol, the last entry
        driver::pump_until_idle();
        helm::user::set_file_dialog_answer(nullptr);
        const sTVR_RS_PORT& port = m_link->F_GetTvrCtrlCmd()->F_GetAllTvrCnfIhm()->RsPort[0];
        // Index 2 is the user entry.
        EXPECT_EQ(port.OutProtocol, 2);
        EXPECT_STREQ(port.UserProtocolName, "proto.txt");
        EXPECT_STREQ(port.UserProtocol, c.definition);
        EXPECT_EQ(driver::item_text(page.m_hWnd, IDC_OUT_FILE_NAME), "proto.txt");
        EXPECT_TRUE(m_host->io.F_IsEdited(C_Q_DlgIOSettings::output_protocol));
    }
    // Send queues port A's output group once, for the edits of both cases.
    driver::click(m_host->io.GetDlgItem(IDC_PANEL_SEND)->m_hWnd);
    EXPECT_EQ(queued(), std::vector<int>{1561});
}

}  // namespace
