// The edit cycle of the offsets and system-tools panels against the
// sensor's answers handed to the link in process: what the edited copy
// holds, what Send queues, when the save to PROM follows, the restart.

#include "helm/app/PanelsRes.h"
#include "helm/dialogs/HelmdialogsRes.h"
#include "panels_fixture.h"

namespace {

using namespace panels_test;

class EditCycleTest : public PanelsTest {
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        // A Talvor4 whose reading is over: nothing left in the queue.
        m_link->F_GetTvrCtrlCmd()->F_SetTvrSystemType(TVR_MODEL_TALVOR4);
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        sensor_says("$KVLEV,1.000,0.200,0.300");
        sensor_says("$KVBIA,0.010,0.020,0.030");
        sensor_says("$KVLVA,0.500,0.600,0.700");
        m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
        // The reading the model started is over, as the next tick would say.
        m_host->loading.F_UpdateDialog(0);
        driver::pump_until_idle();
        ASSERT_TRUE(m_host->show(m_host->offsets, IDD_OFFSET_SETTINGS));
        m_page = m_host->offsets.F_GetPage().m_hWnd;
    }
    void type_into(int id, const char* text)
    {
        HWND edit = ::GetDlgItem(m_page, id);
        driver::focus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        driver::type(text);
        driver::press_tab();
        driver::pump_until_idle();
    }
    void send() { driver::click(m_host->offsets.GetDlgItem(IDC_PANEL_SEND)->m_hWnd); }
    std::string frame_of(int id)
    {
        CString frame;
        m_link->F_GetTvrCtrlCmd()->P_MakeTvrFrame(uint16_t(id), 1, &frame);
        std::string s(frame);
        return s.substr(0, s.find('*'));
    }
    HWND m_page = nullptr;
};

TEST_F(EditCycleTest, ASetCarriesTheOperatorsValueOverTheSensorsOwn)
{
    EXPECT_EQ(driver::item_text(m_page, IDC_LEVER_ARM_Y), "0.200");
    type_into(IDC_LEVER_ARM_X, "1.500");
    send();
    EXPECT_EQ(queued(), std::vector<int>{1567});
    EXPECT_EQ(frame_of(1567), "$KVLEV,1.500,0.200,0.300");
    EXPECT_TRUE(m_host->offsets.F_IsSendPending());
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_page, IDC_LEVER_ARM_X)));
}

TEST_F(EditCycleTest, AnswersForOtherGroupsRefreshThemAndKeepTheEdit)
{
    type_into(IDC_LEVER_ARM_X, "1.500");
    // The sensor's bias changed meanwhile: shown, and what a set would carry.
    sensor_says("$KVBIA,0.110,0.120,0.130");
    EXPECT_EQ(driver::item_text(m_page, IDC_BIAS_X), "0.110");
    EXPECT_EQ(m_link->F_GetTvrCtrlCmd()->F_GetAllTvrCnfIhm()->Bias.X, 0.110f);
    EXPECT_EQ(driver::item_text(m_page, IDC_LEVER_ARM_X), "1.500");
    EXPECT_TRUE(m_host->offsets.F_IsEdited(C_Q_DlgOffsetSettings::lever_arm));
    // Typed back to the sensor's value: nothing left to send.
    type_into(IDC_LEVER_ARM_X, "1.000");
    send();
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(m_host->offsets.F_IsSendPending());
}

TEST_F(EditCycleTest, OneSaveToPromOnceEverySentGroupIsAnswered)
{
    type_into(IDC_LEVER_ARM_X, "1.500");
    type_into(IDC_LEVER_ARM_A_Z, "0.900");
    send();
    EXPECT_EQ(queued(), (std::vector<int>{1567, 1568}));
    m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
    sensor_says("$KVLEV,1.500,0.200,0.300");
    EXPECT_TRUE(queued().empty()) << "the save went before the last answer";
    EXPECT_TRUE(m_host->offsets.F_IsSendPending());
    sensor_says("$KVLVA,0.500,0.600,0.900");
    EXPECT_EQ(queued(), std::vector<int>{1609});
    EXPECT_FALSE(m_host->offsets.F_IsSendPending());
    EXPECT_EQ(driver::item_text(m_page, IDC_LEVER_ARM_A_Z), "0.900");
    // A later answer queues no second save.
    m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
    sensor_says("$KVLEV,1.500,0.200,0.300");
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(m_page, IDC_LEVER_ARM_X)));
}

TEST_F(EditCycleTest, AfterAResetSendQueuesNothingTheOperatorDidNotChange)
{
    m_host->offsets.P_Reset();
    send();
    EXPECT_TRUE(queued().empty());
    EXPECT_FALSE(m_host->offsets.F_IsSendPending());
}

TEST_F(EditCycleTest, ADeclinedRestartQuestionDropsTheBiasAndKeepsTheLeverArm)
{
    type_into(IDC_BIAS_X, "0.500");
    type_into(IDC_LEVER_ARM_X, "1.500");
    m_answer = IDCANCEL;
    send();
    EXPECT_EQ(queued(), std::vector<int>{1567});
    EXPECT_EQ(driver::item_text(m_page, IDC_BIAS_X), "0.010");
    ASSERT_EQ(m_boxes.size(), 1u);
}

TEST_F(EditCycleTest, RestartIsQueuedOnceAndTheButtonStaysOff)
{
    C_Q_DlgSysToolsSettings& tools = m_host->tools;
    sensor_says("$KVMAN,12.50,47.25");
    m_link->F_GetTvrCtrlCmd()->P_RemoveAllFifo();
    ASSERT_TRUE(m_host->show(tools, IDD_SYS_TOOLS_SETTINGS));
    HWND restart = tools.GetDlgItem(IDC_SYS_TOOLS_RESTART)->m_hWnd;
    ASSERT_TRUE(::IsWindowEnabled(restart));
    m_answer = IDYES;
    driver::click(restart);
    EXPECT_EQ(queued(), std::vector<int>{1608});
    EXPECT_FALSE(::IsWindowEnabled(restart));
    // Sent once, and gone from the queue as it goes.
    CString frame;
    m_link->F_MakeSendFrameToSystem(&frame);
    EXPECT_NE(std::string(frame).find("$KVST_,RESET"), std::string::npos);
    EXPECT_TRUE(queued().empty());
}

}  // namespace
