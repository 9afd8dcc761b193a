// The data-recording page: what it refuses, and its files for headings
// handed to the link with chosen time stamps.

#include <fstream>
#include <sstream>

#include "helm/app/PanelsRes.h"
#include "helm/kernel/station_path.h"
#include "panels_fixture.h"

namespace {

using namespace panels_test;

// Each test starts with the sensor type set to Talvor4, the command queue empty and reported as
// empty, the settings panel shown and its record page unfolded.
class DataRecordTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // The record files go under the test's own folder, where lines() reads them back.
        m_host->ihm.F_SetFolders(m_dir.path().c_str());
        // The sensor known: the page takes the operator's choices.
        m_link->F_GetTvrCtrlCmd()->F_SetTvrSystemType(TVR_MODEL_TALVOR4);
        // The queue is emptied and then reported as empty, as the next tick would report it, so
        // the page stops treating a load as in progress.
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        driver::pump_until_idle();
        m_host->loading.F_UpdateDialog(0);
        driver::pump_until_idle();
        ASSERT_TRUE(m_host->show(m_host->ihm, IDD_IHM_SETTINGS));
        m_page = m_host->ihm.F_GetDataRecord().m_hWnd;
        // A click on the caption unfolds the record page, and the assertion below confirms it.
        driver::click(::GetDlgItem(m_page, IDS_RECORD_CAPTION));
        driver::pump_until_idle();
        ASSERT_TRUE(m_host->ihm.F_IsExpanded(C_Q_DlgIhmSettings::record_page));
    }
    // Sets the text directly, without focus or typing.
    void set(int id, const char* text) { ::SetDlgItemText(m_page, id, text); }
    void start_stop() { driver::click(::GetDlgItem(m_page, IDC_RECORD_START)); }
    C_Q_RubDataRecord& record() { return m_host->ihm.F_GetDataRecord(); }
    // Lines of the record file with number `file`; a missing file yields an empty vector.
    std::vector<std::string> lines(int file)
    {
        std::ifstream in(helm::kernel::native_path(record().F_FilePath(file)));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    HWND m_page = nullptr;
};

TEST_F(DataRecordTest, InvalidChoicesAreRefusedWithTheirMessage)
{
    // `told` is the expected start of the only message box. "/:*" is reduced to an empty name, 199
    // and 60200 fall outside the accepted period, 300 is refused although it lies between the
    // accepted 200 and 60000, and the first case has no column checked.
    struct Case {
        const char* period;
        const char* perFile;
        const char* name;
        bool anyColumn;
        const char* told;  // empty: the recording starts
    } cases[] = {
        {"200", "5", "run", false, "No item checked."},
        {"200", "0", "run", true, "Sample period should be higher than zero"},
        {"200", "5", "", true, "A filename is required"},
        {"200", "5", "/:*", true, "A filename is required"},
        {"199", "5", "run", true, "The sample period should be"},
        {"60200", "5", "run", true, "The sample period should be"},
        {"300", "5", "run", true, "The sample period should be"},
        {"200", "5", "run", true, ""},
        {"60000", "5", "run", true, ""},
    };
    // Any overwrite question is answered yes, so each accepted case can reuse the run_0 file the
    // case before left.
    m_answer = IDYES;  // a file of the case before is overwritten
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " / " + c.perFile + " / " + c.name);
        set(IDC_RECORD_PERIOD, c.period);
        set(IDC_RECORD_PER_FILE, c.perFile);
        set(IDC_RECORD_FILE_NAME, c.name);
        // Only roll is checked, and only when the case asks for a column.
        for (int id : {IDC_RECORD_HEADING, IDC_RECORD_ROLL, IDC_RECORD_PITCH, IDC_RECORD_HEAVE, IDC_RECORD_SURGE,
                       IDC_RECORD_SWAY, IDC_RECORD_LATITUDE, IDC_RECORD_SPEED, IDC_RECORD_VARNEK_STATUS,
                       IDC_RECORD_USER_STATUS})
            ::CheckDlgButton(m_page, id, id == IDC_RECORD_ROLL && c.anyColumn ? BST_CHECKED : BST_UNCHECKED);
        m_boxes.clear();
        start_stop();
        // The recording started; it is stopped again so the next case begins from idle.
        if (*c.told == '\0') {
            // At most the question whether the case before's file goes.
            for (const std::string& box : m_boxes)
                EXPECT_EQ(box.rfind("The file <run_0.txt> already exists", 0), 0u) << box;
            EXPECT_TRUE(record().F_IsRecording());
            start_stop();
            EXPECT_FALSE(record().F_IsRecording());
        } else {
            // A refused case shows exactly one box and starts nothing.
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].rfind(c.told, 0), 0u) << m_boxes[0];
            EXPECT_FALSE(record().F_IsRecording());
        }
    }
}

TEST_F(DataRecordTest, RowsFollowThePeriodAndANewFileComesAfterItsRows)
{
    set(IDC_RECORD_PERIOD, "200");
    set(IDC_RECORD_PER_FILE, "5");
    set(IDC_RECORD_FILE_NAME, "run");
    // Heading, pitch and status are checked, and all the other columns are cleared.
    for (int id : {IDC_RECORD_HEADING, IDC_RECORD_PITCH, IDC_RECORD_VARNEK_STATUS})
        ::CheckDlgButton(m_page, id, BST_CHECKED);
    for (int id : {IDC_RECORD_ROLL, IDC_RECORD_HEAVE, IDC_RECORD_SURGE, IDC_RECORD_SWAY, IDC_RECORD_LATITUDE,
                   IDC_RECORD_SPEED, IDC_RECORD_USER_STATUS})
        ::CheckDlgButton(m_page, id, BST_UNCHECKED);
    start_stop();
    ASSERT_TRUE(record().F_IsRecording());
    // A heading every 100 ms, each stepped twice by the host: a row every 200.
    for (DWORD stamp = 1000; stamp <= 3100; stamp += 100)
        sensor_says("$HEHDT," + std::to_string(stamp / 100) + ".000,T", stamp);
    // Stamps 1000 to 3100 give 22 headings; at a row every 200 ms, the ten rows fill two files of
    // five.
    start_stop();
    const std::vector<std::string> first = lines(0), second = lines(1);
    // Five header lines (0 to 4) and then the five rows.
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0].rfind("Serial n\xB0 Talvor4 :\t", 0), 0u) << first[0];
    EXPECT_EQ(first[2], "Sample period :\t200 ms");
    EXPECT_EQ(first[3], "");
    EXPECT_EQ(first[4], std::string("Pc - HH:MM:SS.SSS\tTalvor4 - HH:MM:SS.SSS\tHeading (\xB0)\tPitch (\xB0)\t") +
                            "Varnek Status Reserved_0\tVarnek Status Reserved_1\tVarnek Status Reserved_2\t" +
                            "Varnek Status Reserved_3\tVarnek Status Reserved_4\tVarnek Status Reserved_5\t" +
                            "Varnek Status Reserved_6\t");
    // The record texts are the program's (Windows-1252).
    // Rows at 1200, 1400 ... (the first heading only starts the clock): the
    // heading column is the heading before the latest one.
    EXPECT_EQ(first[5].substr(first[5].find('\t', first[5].find('\t') + 1) + 1, 13), "11.000\t0.000\t");
    // In the last row, each column is followed by a tab: two clocks, heading, pitch and seven
    // status columns, eleven in all, the same as the header at first[4].
    int tabs = 0;
    for (char c : first[9])
        tabs += c == '\t';
    EXPECT_EQ(tabs, 2 + 2 + 7);
    // Rows 6 to 10 in the next file, whose header starts again.
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(second[2], "Sample period :\t200 ms");
    // Row 6 shows 21.000: five rows at 200 ms is 1000 ms, or ten headings at 100 ms after the
    // 11.000 of row 1.
    EXPECT_EQ(second[5].substr(second[5].find('\t', second[5].find('\t') + 1) + 1, 6), "21.000");
    // The choices kept.
    EXPECT_EQ(m_app.GetProfileInt("DataRecord", "SmpPeriod", 0), 200);
    EXPECT_EQ(m_app.GetProfileInt("DataRecord", "SmpPerFile", 0), 5);
    EXPECT_EQ(m_app.GetProfileInt("DataRecord", "Check0", -1), 1);
    EXPECT_EQ(m_app.GetProfileInt("DataRecord", "Check1", -1), 0);
}

TEST_F(DataRecordTest, ClosingThePanelWhileRecordingSaysSoAndRecordingGoesOn)
{
    set(IDC_RECORD_PERIOD, "200");
    set(IDC_RECORD_PER_FILE, "5");
    set(IDC_RECORD_FILE_NAME, "run");
    start_stop();
    ASSERT_TRUE(record().F_IsRecording());
    m_boxes.clear();
    // The panel's cancel button while recording shows one message, hides the panel and leaves the
    // recording running.
    driver::click(m_host->ihm.GetDlgItem(IDC_PANEL_CANCEL)->m_hWnd);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Data record is still running on."});
    EXPECT_FALSE(m_host->ihm.IsWindowVisible());
    EXPECT_TRUE(record().F_IsRecording());
    // The title bar's close box closes without a word.
    m_host->ihm.ShowWindow(SW_SHOW);
    m_boxes.clear();
    // WM_CLOSE hides the panel with no message.
    m_host->ihm.SendMessage(WM_CLOSE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(m_host->ihm.IsWindowVisible());
}

}  // namespace
