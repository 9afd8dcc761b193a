// The input/output panel of a Talvor3: its categories, tabs and pages, the
// panel opened before the sensor named its model, and what its two pages
// send (the baud rate of the input page goes with the line), against the
// sensor's answers handed to the link in process.

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "panels_fixture.h"

namespace {

using namespace panels_test;

std::vector<std::string> category_names(C_Q_DlgIOSettings& panel)
{
    HWND combo = panel.GetDlgItem(IDC_IO_CATEGORY)->m_hWnd;
    std::vector<std::string> names;
    const int count = int(::SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        names.push_back(text);
    }
    return names;
}

// The pages the column shows, by their place in it.
std::vector<int> shown_pages(C_Q_DlgIOSettings& panel)
{
    std::vector<int> shown;
    for (int i = 0; CWnd* page = panel.F_GetPageWindow(i); ++i)
        if (page->m_hWnd && page->IsWindowVisible())
            shown.push_back(i);
    return shown;
}

class IOTalvor3Test : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        C_Q_TvrCtrlCmd* commands = m_link->F_GetTvrCtrlCmd();
        commands->F_SetTvrSystemType(TVR_MODEL_TALVOR3);
        commands->P_RemoveAllFifo();
        driver::pump_until_idle();
        // The sensor's lists and its port A, as the reading gets them.
        for (const char* text : {"RSCM_A,E,0,4,4800", "RSCM_A,E,1,4,9600", "RSCM_A,E,2,4,19200",
                                 "RSCM_A,E,3,4,38400", "RSCM_A,E,0,0,________________", "RSCM_A,E,0,3,None",
                                 "RSCM_A,E,1,3,Odd", "RSCM_A,E,2,3,Even", "RSCM_A,E,0,0,________________",
                                 "RSCM_A,E,0,2,1_stop", "RSCM_A,E,1,2,2_stops", "RSCM_A,E,0,0,________________",
                                 "RSIN_A,E,0,3,None", "RSIN_A,E,1,3,NMEA_GGA", "RSIN_A,E,2,3,NMEA_VTG",
                                 "RSIN_A,E,0,0,________________"})
            sensor_says(std::string("$KVTXT,") + text);
        sensor_says("$KVCNF,RSCM_A,3,1,0");
        sensor_says("$KVCNF,RSIN_A,1,1000,1");
        commands->P_RemoveAllFifo();
        m_host->loading.F_UpdateDialog(0);
        driver::pump_until_idle();
        ASSERT_TRUE(m_host->show(m_host->io, IDD_IO_SETTINGS));
    }
    C_Q_DlgIOSettings& io() { return m_host->io; }
    void pick(CWnd& page, int list, int index)
    {
        HWND combo = ::GetDlgItem(page.m_hWnd, list);
        ::SendMessage(combo, CB_SETCURSEL, index, 0);
        ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        driver::pump_until_idle();
    }
    void send() { driver::click(io().GetDlgItem(IDC_PANEL_SEND)->m_hWnd); }
    std::string frame_of(int id)
    {
        CString frame;
        m_link->F_GetTvrCtrlCmd()->P_MakeTvrFrame(uint16_t(id), 1, &frame);
        std::string s(frame);
        return s.substr(0, s.find('*'));
    }
};

TEST_F(IOTalvor3Test, CategoriesTabsAndPagesAreTheTalvor3s)
{
    EXPECT_EQ(category_names(io()), (std::vector<std::string>{"Serial com", "Analog output", "Pulse"}));
    EXPECT_EQ(tab_names(io()), (std::vector<std::string>{"Port A", "Port B", "Port C"}));
    EXPECT_EQ(shown_pages(io()), (std::vector<int>{C_Q_DlgIOSettings::hard_page, C_Q_DlgIOSettings::talvor3_input_page}));
    // Every port has both pages, filled from the sensor's lists.
    io().P_SelectTab(2);
    EXPECT_EQ(shown_pages(io()), (std::vector<int>{C_Q_DlgIOSettings::hard_page, C_Q_DlgIOSettings::talvor3_input_page}));
    EXPECT_EQ(::SendDlgItemMessage(io().F_GetTalvor3InputPage().m_hWnd, IDC_LIST_BAUD_RATE, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(::SendDlgItemMessage(io().F_GetHardPage().m_hWnd, IDC_LIST_PARITY, CB_GETCOUNT, 0, 0), 3);

    io().P_SelectCategory(C_Q_DlgIOSettings::analog_category);
    EXPECT_EQ(tab_names(io()), (std::vector<std::string>{"Output A", "Output B", "Output C", "Output D"}));
    EXPECT_TRUE(shown_pages(io()).empty());
    io().P_SelectCategory(C_Q_DlgIOSettings::pulse_category);
    EXPECT_EQ(tab_names(io()), (std::vector<std::string>{"Pulse A", "Pulse B"}));
    EXPECT_TRUE(shown_pages(io()).empty());
}

TEST_F(IOTalvor3Test, EachPagesChangeSendsItsGroupWithTheSensorsOwnValues)
{
    const struct {
        const char* name;
        bool input_page;  // else the hard page
        int list;
        int index;
        int id;
        const char* frame;
    } cases[] = {
        {"parity", false, IDC_LIST_PARITY, 2, 1551, "$KVCNF,RSCM_A,3,2,0"},
        {"stop bits", false, IDC_LIST_STOP_BITS, 1, 1551, "$KVCNF,RSCM_A,3,1,1"},
        // The input page's baud rate is the line's.
        {"baud rate", true, IDC_LIST_BAUD_RATE, 1, 1551, "$KVCNF,RSCM_A,1,1,0"},
        // The mode no page shows goes back as the sensor has it.
        {"protocol", true, IDC_LIST_PROTOCOL, 2, 1556, "$KVCNF,RSIN_A,2,1000,1"},
        // "Automatic" is a time-out of 0.
        {"automatic time-out", true, IDC_LIST_TIME_OUT, 0, 1556, "$KVCNF,RSIN_A,1,0,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWnd& page = c.input_page ? static_cast<CWnd&>(io().F_GetTalvor3InputPage()) : io().F_GetHardPage();
        ASSERT_TRUE(::IsWindowEnabled(::GetDlgItem(page.m_hWnd, c.list)));
        pick(page, c.list, c.index);
        send();
        EXPECT_EQ(queued(), std::vector<int>{c.id});
        EXPECT_EQ(frame_of(c.id), c.frame);
        EXPECT_TRUE(io().F_IsSendPending());
        // The sensor answers with what it was sent, as the reading had it
        // before, so the next case starts from the same settings.
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        sensor_says(c.frame);
        EXPECT_FALSE(io().F_IsSendPending());
        EXPECT_EQ(queued(), std::vector<int>{1609});
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        sensor_says(c.id == 1551 ? "$KVCNF,RSCM_A,3,1,0" : "$KVCNF,RSIN_A,1,1000,1");
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
    }
}

TEST_F(PanelsTest, APanelOpenedBeforeTheModelIsKnownTakesItsCategoriesAtTheReading)
{
    C_Q_DlgIOSettings& panel = m_host->io;
    ASSERT_TRUE(m_host->show(panel, IDD_IO_SETTINGS));
    EXPECT_EQ(category_names(panel), (std::vector<std::string>{"Serial/Ethernet com", "Pulse In", "Pulse Out"}));
    // The sensor names its model: the reading starts, and the panel follows.
    m_link->F_GetTvrCtrlCmd()->F_SetTvrSystemType(TVR_MODEL_TALVOR3);
    driver::pump_until_idle();
    EXPECT_EQ(category_names(panel), (std::vector<std::string>{"Serial com", "Analog output", "Pulse"}));
    EXPECT_EQ(tab_names(panel), (std::vector<std::string>{"Port A", "Port B", "Port C"}));
}

}  // namespace
