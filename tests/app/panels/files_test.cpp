// The link and files panel's files against the simulated sensor: the
// configuration saved to a file and loaded into a fresh sensor, a damaged
// file refused, and a data recording in files of five rows.

#include <fstream>

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/kernel/station_path.h"
#include "panels_link.h"

using namespace app_processes;

namespace {

// Builds the sentence the command with this id would send, cut at its first carriage return so it
// matches the text found in the wire log; with no carriage return the whole frame is kept.
std::string frame_of(C_Q_TvrCtrlCmd* commands, int id)
{
    CString frame;
    commands->P_MakeTvrFrame(uint16_t(id), 1, &frame);
    std::string s(frame);
    return s.substr(0, s.find('\r'));
}

TEST_F(PanelsLinkTest, SavedConfigurationLoadsIntoAFreshSensorThenOneSave)
{
    start_sensor();
    connect_and_read();
    C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
    // A setting that a fresh sensor does not have.
    commands->F_GetAllTvrCnfIhm()->LeverArm.X = 4.25f;
    // Queueing command 1567 sends the value written into the IHM copy; the wait succeeds only once
    // the system copy reads 4.25 too.
    commands->F_AddNewMsgFifo(1567, 1, false, 0);
    ASSERT_TRUE(pump_until([&] { return commands->F_GetAllTvrCnfSys()->LeverArm.X == 4.25f; }, 20000));

    C_Q_DlgIhmSettings& panel = m_host->ihm;
    ASSERT_TRUE(m_host->show(panel, IDD_IHM_SETTINGS));
    ASSERT_TRUE(unfold(panel, C_Q_DlgIhmSettings::save_page));
    driver::click(::GetDlgItem(panel.F_GetSavePage().m_hWnd, IDC_BUTTON_ACTION));
    ASSERT_EQ(m_boxes, std::vector<std::string>{"Saving settings file done."});
    CString folder, name;
    ASSERT_EQ(panel.F_GetSavePage().F_GetFolderText(folder), 0);
    ASSERT_EQ(panel.F_GetSavePage().F_GetFileNameText(name), 0);
    // The saved file's path is the save page's folder text followed by its file name, made native
    // before reading.
    const std::string saved = helm::kernel::native_path(std::string(folder) + std::string(name));
    ASSERT_FALSE(helm::test::read_file(saved).empty());

    restart_sensor();
    connect_and_read();
    // A fresh sensor holds 1.0 for X, so finding 4.25 later can only come from the loaded file.
    ASSERT_EQ(commands->F_GetAllTvrCnfSys()->LeverArm.X, 1.0f);
    ASSERT_TRUE(unfold(panel, C_Q_DlgIhmSettings::load_page));
    panel.F_GetLoadPage().P_SetFileNameText(name);
    m_boxes.clear();
    driver::click(::GetDlgItem(panel.F_GetLoadPage().m_hWnd, IDC_BUTTON_ACTION));
    EXPECT_TRUE(m_boxes.empty());
    // Every setting of the file queued: the sentences they make.
    std::vector<std::string> sets;
    // Frames are taken while the ids 1551 to 1602 are still queued, before the link drains the
    // queue and sends them.
    for (int id = 1551; id <= 1602; ++id)
        if (commands->F_IsInFifo(id))
            sets.push_back(frame_of(commands, id));
    ASSERT_GE(sets.size(), 10u);
    ASSERT_TRUE(pump_until([&] { return m_host->load_ends >= 3 && sent_count("$KVSAV") > 0; }, 100000)) << wire_log();
    ASSERT_TRUE(pump_until([&] { return commands->F_GetTailleFifo() == 0; }, 10000));
    // Five ticks after the queue empties give any repeated sentence time to reach the wire log
    // before the counts.
    const int ticks = m_host->ticks;
    ASSERT_TRUE(pump_until([&] { return m_host->ticks >= ticks + 5; }, 10000));
    const std::string log = wire_log();
    const size_t save = log.find("$KVSAV");
    for (const std::string& set : sets) {
        EXPECT_EQ(sent_count(set), 1) << set;
        // Each set sentence must come before the single save.
        EXPECT_LT(log.find(set), save) << set;
    }
    // The lever arm sentence carries the loaded X with the Y 2.000 and Z -3.000 also expected on
    // the offsets page.
    EXPECT_EQ(sent_count("$KVLEV,4.250,2.000,-3.000*"), 1);
    EXPECT_EQ(sent_count("$KVSAV"), 1);
    EXPECT_EQ(commands->F_GetAllTvrCnfSys()->LeverArm.X, 4.25f);

    // The same file with one byte changed: refused, and the operator told.
    std::string bytes = helm::test::read_file(saved);
    // Replacing the first '4' of "4.25" with '5' keeps the file's length the same, yet the load is
    // still refused.
    const size_t digit = bytes.find("4.25");
    ASSERT_NE(digit, std::string::npos);
    bytes[digit] = '5';
    helm::test::write_file(saved + ".bad.txt", bytes);
    panel.F_GetLoadPage().P_SetFileNameText((std::string(name) + ".bad.txt").c_str());
    m_boxes.clear();
    driver::click(::GetDlgItem(panel.F_GetLoadPage().m_hWnd, IDC_BUTTON_ACTION));
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Loading unable : corrupted file"});
    // A refused file queues nothing, and the IHM copy keeps the 4.25 already loaded.
    EXPECT_EQ(commands->F_GetTailleFifo(), 0u);
    EXPECT_EQ(commands->F_GetAllTvrCnfIhm()->LeverArm.X, 4.25f);
}

TEST_F(PanelsLinkTest, RecordingWritesFilesOfFiveRowsEveryTwoHundredMilliseconds)
{
    // The sensor sends every 100 ms while the recording samples every 200 ms.
    start_sensor({"--period", "100"});
    connect_and_read();
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    ASSERT_TRUE(m_host->show(panel, IDD_IHM_SETTINGS));
    ASSERT_TRUE(unfold(panel, C_Q_DlgIhmSettings::record_page));
    C_Q_RubDataRecord& record = panel.F_GetDataRecord();
    HWND page = record.m_hWnd;
    ::SetDlgItemText(page, IDC_RECORD_PERIOD, "200");
    ::SetDlgItemText(page, IDC_RECORD_PER_FILE, "5");
    ::SetDlgItemText(page, IDC_RECORD_FILE_NAME, "run");
    ::CheckDlgButton(page, IDC_RECORD_SWAY, BST_UNCHECKED);
    driver::click(::GetDlgItem(page, IDC_RECORD_START));
    ASSERT_TRUE(record.F_IsRecording());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page, IDC_RECORD_FILE_NAME)));
    // Stopping once file number 2 is reached leaves files 0 and 1 to be checked.
    ASSERT_TRUE(pump_until([&] { return record.F_FileNumber() >= 2; }, 30000));
    driver::click(::GetDlgItem(page, IDC_RECORD_START));
    ASSERT_FALSE(record.F_IsRecording());

    for (int file : {0, 1}) {
        SCOPED_TRACE(file);
        std::ifstream in(helm::kernel::native_path(record.F_FilePath(file)));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[2], "Sample period :\t200 ms");
        // Nine columns of values (sway left out, seven status words), each ended by a tab.
        EXPECT_EQ(lines[4].find("Sway"), std::string::npos);
        for (size_t row = 5; row < lines.size(); ++row) {
            int tabs = 0;
            for (char c : lines[row])
                tabs += c == '\t';
            // 2 + 8 + 7 gives 17 tabs in each row.
            EXPECT_EQ(tabs, 2 + 8 + 7) << lines[row];
        }
    }
    // The period typed and the folder used are read back from the profile's DataRecord section.
    EXPECT_EQ(m_app.GetProfileInt("DataRecord", "SmpPeriod", 0), 200);
    EXPECT_EQ(m_app.GetProfileInt("DataRecord", "Check5", -1), 0);
    EXPECT_EQ(std::string(m_app.GetProfileString("DataRecord", "Directory")), record.F_GetFolder());
}

}  // namespace
