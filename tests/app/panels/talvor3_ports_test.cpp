// A Talvor3's ports through the input/output panel, end to end: the panel
// is open before the link, takes the Talvor3's categories once the sensor
// has named its model, and each of the two pages of a port makes one set
// sentence with the sensor's own values for the rest of its group, then
// one save to PROM. The panel is kept as a PNG file when HELM_TEST_PNG_DIR
// is set.

#include <functional>

#include "helm/dialogs/HelmdialogsRes.h"
#include "helm/gdi/pixel_checks.h"
#include "helm/user/snapshot.h"
#include "panels_link.h"

using namespace app_processes;

namespace {

std::string combo_text(HWND combo)
{
    const int index = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    char text[128] = {};
    if (index >= 0)
        ::SendMessage(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(PanelsLinkTest, EachPageOfATalvor3PortGoesToTheSensorOnceThenOneSave)
{
    const struct {
        const char* name;
        std::function<CWnd&(C_Q_DlgIOSettings&)> page;
        int list;
        UINT key;            // the operator's choice, by the keyboard
        const char* chosen;  // what the list then shows
        const char* set;     // the one set sentence the sensor gets
    } cases[] = {
        {"parity", [](C_Q_DlgIOSettings& io) -> CWnd& { return io.F_GetHardPage(); }, IDC_LIST_PARITY, VK_DOWN, "Even",
         "$KVCNF,RSCM_A,5,2,0*"},
        // The input page's baud rate goes with the port's line.
        {"baud rate", [](C_Q_DlgIOSettings& io) -> CWnd& { return io.F_GetTalvor3InputPage(); }, IDC_LIST_BAUD_RATE,
         VK_UP, "57600", "$KVCNF,RSCM_A,4,2,0*"},
        {"input protocol", [](C_Q_DlgIOSettings& io) -> CWnd& { return io.F_GetTalvor3InputPage(); },
         IDC_LIST_PROTOCOL, VK_DOWN, "NMEA VTG", "$KVCNF,RSIN_A,2,1000,0*"},
    };

    start_sensor({"--model", "TALV3"});
    C_Q_DlgIOSettings& io = m_host->io;
    ASSERT_TRUE(m_host->show(io, IDD_IO_SETTINGS));
    connect_and_read();
    ASSERT_EQ(io.F_Category(), C_Q_DlgIOSettings::serial_category);
    ASSERT_TRUE(unfold(io, C_Q_DlgIOSettings::hard_page));
    ASSERT_TRUE(unfold(io, C_Q_DlgIOSettings::talvor3_input_page));
    C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = ::GetDlgItem(c.page(io).m_hWnd, c.list);
        ASSERT_TRUE(::IsWindowVisible(list) && ::IsWindowEnabled(list));
        const int saves = sent_count("$KVSAV");
        const size_t before = wire_log().size();
        driver::focus(list);
        driver::press(c.key);
        driver::pump_until_idle();
        ASSERT_EQ(combo_text(list), c.chosen);

        driver::click(io.GetDlgItem(IDC_PANEL_SEND)->m_hWnd);
        ASSERT_TRUE(pump_until([&] { return sent_count("$KVSAV") > saves; }, 20000)) << wire_log();
        ASSERT_TRUE(pump_until([&] { return commands->F_GetTailleFifo() == 0; }, 10000));
        const int ticks = m_host->ticks;
        ASSERT_TRUE(pump_until([&] { return m_host->ticks >= ticks + 5; }, 10000));
        const std::string sent = wire_log().substr(before);
        EXPECT_EQ(sent_count(c.set), 1) << sent;
        // Nothing else was set: beside the one set, only asks (empty fields).
        int sets = 0;
        for (size_t at = sent.find("$KVCNF,"); at != std::string::npos; at = sent.find("$KVCNF,", at + 1))
            sets += sent.compare(sent.find(',', at + 7), 3, ",,*") != 0;
        EXPECT_EQ(sets, 1) << sent;
        EXPECT_EQ(sent_count("$KVSAV"), saves + 1);
        EXPECT_EQ(combo_text(list), c.chosen);
        EXPECT_FALSE(io.F_IsSendPending());
        EXPECT_TRUE(::IsWindowEnabled(list));
    }
    auto picture = helm::user::snapshot_window(io.m_hWnd);
    ASSERT_TRUE(picture);
    helm::gdi::testing::keep_png(*picture, "panel_input_output_talvor3");
}

}  // namespace
