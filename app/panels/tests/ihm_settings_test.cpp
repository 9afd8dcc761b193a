// The link and files panel and its data-recording page, hosted as the main
// window hosts them, fed with the sensor's sentences in process.

#include <sys/stat.h>

#include "file_names.h"
#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/kernel/station_path.h"
#include "panels_fixture.h"

namespace {

using namespace panels_test;

class IhmSettingsTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        m_host->ihm.F_SetFolders(m_dir.path().c_str());
        ASSERT_TRUE(m_host->show(m_host->ihm, IDD_IHM_SETTINGS));
    }
    C_Q_RubDataRecord& record() { return m_host->ihm.F_GetDataRecord(); }
    void set_text(CWnd& page, int id, const char* text) { ::SetDlgItemText(page.m_hWnd, id, text); }
    // A Talvor4 as the link knows it once it has named its model.
    void talvor4_known()
    {
        m_link->F_GetTvrCtrlCmd()->F_SetTvrSystemType(TVR_MODEL_TALVOR4);
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        driver::pump_until_idle();  // the reading's start handled
    }
};

TEST_F(IhmSettingsTest, TitleClickFoldsThePageAndKeepsTheStateInTheProfile)
{
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    C_Q_RubSerialEthernetRepSettings& link = panel.F_GetLinkPage();
    // No port at all: the link page starts folded.
    EXPECT_FALSE(panel.F_IsExpanded(C_Q_DlgIhmSettings::link_page));
    CRect folded;
    link.GetWindowRect(&folded);
    CRect panelFolded;
    panel.GetWindowRect(&panelFolded);

    driver::click(::GetDlgItem(link.m_hWnd, IDS_TITLE_SERIAL_ETHERNET_REP));
    driver::pump_until_idle();
    EXPECT_TRUE(panel.F_IsExpanded(C_Q_DlgIhmSettings::link_page));
    EXPECT_EQ(m_app.GetProfileInt("ExpandedState", "IhmSettings-0", -1), 1);
    CRect unfolded, panelUnfolded;
    link.GetWindowRect(&unfolded);
    panel.GetWindowRect(&panelUnfolded);
    EXPECT_GT(unfolded.Height(), folded.Height());
    // The panel grows by what the page grew, the buttons stay under it.
    EXPECT_EQ(panelUnfolded.Height() - panelFolded.Height(), unfolded.Height() - folded.Height());
    CRect ok;
    panel.GetDlgItem(IDOK)->GetWindowRect(&ok);
    EXPECT_GT(ok.top, unfolded.bottom);

    // A click elsewhere first: two quick clicks on the title are a double click.
    driver::click(panel.GetDlgItem(IDC_PANEL_SEPARATOR_BOTTOM)->m_hWnd);
    driver::click(::GetDlgItem(link.m_hWnd, IDS_TITLE_SERIAL_ETHERNET_REP));
    driver::pump_until_idle();
    EXPECT_EQ(m_app.GetProfileInt("ExpandedState", "IhmSettings-0", -1), 0);
}

// Unfolded with its bottom at the work area's, the panel moves up by what
// it grew, its buttons still on the screen.
TEST_F(IhmSettingsTest, APanelGrowingPastTheWorkAreaMovesUpIntoIt)
{
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromWindow(panel.m_hWnd, MONITOR_DEFAULTTOPRIMARY), &info));
    CRect folded;
    panel.GetWindowRect(&folded);
    panel.SetWindowPos(nullptr, folded.left, info.rcWork.bottom - folded.Height(), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    driver::click(::GetDlgItem(panel.F_GetLinkPage().m_hWnd, IDS_TITLE_SERIAL_ETHERNET_REP));
    driver::pump_until_idle();
    ASSERT_TRUE(panel.F_IsExpanded(C_Q_DlgIhmSettings::link_page));
    CRect unfolded, ok;
    panel.GetWindowRect(&unfolded);
    panel.GetDlgItem(IDOK)->GetWindowRect(&ok);
    EXPECT_GT(unfolded.Height(), folded.Height());
    EXPECT_EQ(unfolded.bottom, info.rcWork.bottom);
    EXPECT_EQ(unfolded.left, folded.left);
    EXPECT_LE(ok.bottom, info.rcWork.bottom);
}

TEST_F(IhmSettingsTest, CancelHidesThePanelAndKeepsItsPlacement)
{
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    driver::click(panel.GetDlgItem(IDC_PANEL_CANCEL)->m_hWnd);
    driver::pump_until_idle();
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(m_app.GetProfileString("Window State", "IhmSettingsPosition").IsEmpty());
}

TEST_F(IhmSettingsTest, FoldersAreMadeAndGivenToThePages)
{
    struct stat info{};
    EXPECT_EQ(::stat(m_dir.file("SettingsFile").c_str(), &info), 0);
    EXPECT_EQ(::stat(m_dir.file("DataRecord").c_str(), &info), 0);
    CString folder;
    ASSERT_EQ(m_host->ihm.F_GetSavePage().F_GetFolderText(folder), 0);
    EXPECT_EQ(std::string(folder), m_dir.path() + "\\SettingsFile\\");
    EXPECT_EQ(std::string(record().F_GetFolder()), m_dir.path() + "\\DataRecord\\");
    EXPECT_EQ(std::string(m_app.GetProfileString("DataRecord", "Directory")), m_dir.path() + "\\DataRecord\\");
}

TEST_F(IhmSettingsTest, PageMarksTellWhichPagesCanBeUsed)
{
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    auto mark = [&](int page) {
        return reinterpret_cast<HICON>(
            ::SendDlgItemMessage(panel.F_GetPageWindow(page)->m_hWnd, IDC_PAGE_ICON, STM_GETICON, 0, 0));
    };
    auto icon = [](UINT id) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON);
        return static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, LR_SHARED));
    };
    ASSERT_NE(icon(IDI_PAGE_ACTIVE), nullptr);
    ASSERT_NE(icon(IDI_PAGE_INACTIVE), nullptr);
    // No port listed, no sensor read: nothing can be used yet.
    for (int page : {0, 1, 2, 3})
        EXPECT_EQ(mark(page), icon(IDI_PAGE_INACTIVE)) << page;
    // The sensor read: its files and the recording can.
    talvor4_known();
    m_host->loading.F_UpdateDialog(0);
    driver::pump_until_idle();
    EXPECT_EQ(mark(C_Q_DlgIhmSettings::link_page), icon(IDI_PAGE_INACTIVE));
    for (int page : {1, 2, 3})
        EXPECT_EQ(mark(page), icon(IDI_PAGE_ACTIVE)) << page;
}

TEST_F(IhmSettingsTest, BrowseChoosesTheFolderOfASaveAndTheFileOfALoad)
{
    talvor4_known();
    sensor_says("$KVLEV,4.250,2.000,-3.000");
    m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
    // The reading is over, as the next tick would say.
    m_host->loading.F_UpdateDialog(0);
    driver::pump_until_idle();
    C_Q_DlgIhmSettings& panel = m_host->ihm;
    ASSERT_TRUE(helm::app::testing::unfold(panel, C_Q_DlgIhmSettings::save_page));
    ASSERT_TRUE(helm::app::testing::unfold(panel, C_Q_DlgIhmSettings::load_page));
    HWND save = panel.F_GetSavePage().m_hWnd;
    HWND load = panel.F_GetLoadPage().m_hWnd;
    const std::string stored = m_dir.path() + "\\SettingsFile\\";

    // Save: a folder browser starting at the stored folder; the save goes there.
    const std::string chosen = m_dir.file("chosen");
    ASSERT_EQ(::mkdir(chosen.c_str(), 0755), 0);
    std::string started;
    helm::user::set_folder_answer([&](const helm::user::FolderQuestion& q) {
        started = q.initial;
        return helm::user::FileDialogChoice{true, chosen, 0};
    });
    driver::click(::GetDlgItem(save, IDC_BUTTON_BROWSE));
    helm::user::set_folder_answer(nullptr);
    EXPECT_EQ(helm::kernel::native_path(started), helm::kernel::native_path(stored));
    const std::string folder = driver::item_text(save, IDC_EDIT_FOLDER);
    EXPECT_EQ(helm::kernel::native_path(folder), chosen + "/");
    driver::click(::GetDlgItem(save, IDC_BUTTON_ACTION));
    ASSERT_EQ(m_boxes, std::vector<std::string>{"Saving settings file done."});
    const std::string name = driver::item_text(save, IDC_EDIT_FILE_NAME);
    EXPECT_FALSE(helm::test::read_file(chosen + "/" + name).empty());
    EXPECT_EQ(std::string(m_app.GetProfileString("SettingsFile", "Directory")), folder);

    // Load: an open-file dialog in the load page's folder for settings
    // files; the chosen file's name and folder go into the page, and the
    // load takes that file.
    sensor_says("$KVLEV,1.000,2.000,-3.000");
    m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
    helm::user::FileDialogQuestion asked{};
    helm::user::set_file_dialog_answer([&](const helm::user::FileDialogQuestion& q) {
        asked = q;
        return helm::user::FileDialogChoice{true, chosen + "/" + name, 0};
    });
    driver::click(::GetDlgItem(load, IDC_BUTTON_BROWSE));
    helm::user::set_file_dialog_answer(nullptr);
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(helm::kernel::native_path(asked.initial_folder + "\\"), helm::kernel::native_path(stored));
    ASSERT_FALSE(asked.filters.empty());
    EXPECT_EQ(asked.filters[0].second, "*.txt");
    EXPECT_EQ(driver::item_text(load, IDC_EDIT_FILE_NAME), name);
    EXPECT_EQ(helm::kernel::native_path(driver::item_text(load, IDC_EDIT_FOLDER)), chosen + "/");
    m_boxes.clear();
    driver::click(::GetDlgItem(load, IDC_BUTTON_ACTION));
    EXPECT_TRUE(m_boxes.empty());
    C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
    EXPECT_TRUE(commands->F_IsInFifo(1567));
    EXPECT_EQ(commands->F_GetAllTvrCnfIhm()->LeverArm.X, 4.25f);
    EXPECT_TRUE(m_host->loading.F_GetSaveToProm());
}

TEST(FileNames, CleaningDropsSeparatorsAndWhatNoFileNameHolds)
{
    struct Case {
        const char* typed;
        const char* made;
    } cases[] = {
        {"run", "run"},
        {"../../etc/passwd", "....etcpasswd"},
        {"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
        {"tab\there\r\n", "tabhere"},
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helm::app::clean_file_name(c.typed), c.made) << c.typed;
}

}  // namespace
