// Every panel as the operator sees it once the simulated sensor has been
// read, its pages unfolded; kept as PNG files when HELM_TEST_PNG_DIR is set.

#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "panels_link.h"

using namespace app_processes;

namespace {

// Each of the five edit panels is shown in turn, its visible pages unfolded, then snapshotted,
// checked for drawn content and kept under its name.
TEST_F(PanelsLinkTest, EveryPanelDrawsItsPagesWithTheSensorsValues)
{
    // The sensor is connected and fully read first, so the panels are drawn with its values.
    start_sensor();
    connect_and_read();
    struct Shot {
        const char* name;
        C_Q_DlgPanel* panel;
        UINT templateId;
    } shots[] = {
        {"panel_link_and_files", &m_host->ihm, IDD_IHM_SETTINGS},
        {"panel_input_output", &m_host->io, IDD_IO_SETTINGS},
        {"panel_offsets", &m_host->offsets, IDD_OFFSET_SETTINGS},
        {"panel_external_sensor", &m_host->external, IDD_EXT_CAPTEUR_SETTINGS},
        {"panel_system_tools", &m_host->tools, IDD_SYS_TOOLS_SETTINGS},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        ASSERT_TRUE(m_host->show(*shot.panel, shot.templateId));
        // The loop stops at the first index whose page window is null; pages that are not created
        // or not visible are left folded.
        for (int page = 0; shot.panel->F_GetPageWindow(page); ++page) {
            if (shot.panel->F_GetPageWindow(page)->m_hWnd && shot.panel->F_GetPageWindow(page)->IsWindowVisible()) {
                EXPECT_TRUE(unfold(*shot.panel, page)) << page;
            }
        }
        auto picture = helm::user::snapshot_window(shot.panel->m_hWnd);
        ASSERT_TRUE(picture);
        CRect window;
        shot.panel->GetWindowRect(&window);
        EXPECT_EQ(picture->width(), window.Width());
        // Something is drawn below the caption: the pages' texts and frames.
        const RECT body{0, 40, picture->width(), picture->height()};
        // Below the top 40 pixels, more than 500 pixels must differ from the button-face colour,
        // or the pages drew nearly nothing.
        EXPECT_GT(helm::gdi::testing::ink_count(*picture, body, GetSysColor(COLOR_BTNFACE), 8), 500);
        helm::gdi::testing::keep_png(*picture, shot.name);
        shot.panel->ShowWindow(SW_HIDE);
    }
    // The short-circuit creates the information dialog only when it has no window yet.
    ASSERT_TRUE(m_host->info.m_hWnd || m_host->info.Create(IDD_INFO_SYS_AND_IHM, m_host.get()));
    m_host->info.ShowWindow(SW_SHOW);
    EXPECT_EQ(driver::item_text(m_host->info.m_hWnd, IDC_INFO_SERIAL_NUMBER), "T4-01234");
    auto picture = helm::user::snapshot_window(m_host->info.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "panel_information");
}

}  // namespace
