// The factory command set on the serial-only link server, through a real
// Portserver to talvor-sim in factory mode on a pseudo-terminal: every
// parameter read, the edited ones written and read back, and the set
// re-initialised at the link's start and end.
#include "helm/sensorlink/C_Q_SerialServer.h"
#include "link_fixture.h"
#include "helm/talvor_sim/factory_simulator.h"

using namespace helm::sensorlink::testing;

namespace {

class FactoryLink : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The serial-only server in place of the main program's.
        window.reset();
        factory = new C_Q_SerialServer;
        link.reset(factory);
        link->F_UpdateCheminSoft(m_dir.path().c_str(), true, 0);
        window = std::make_unique<MainWindowStandIn>(*link);
    }

    bool run_queue(int timeout_ms)
    {
        C_Q_CnfUsineCtrlCmd& cmd = *factory->F_GetUsineCtrlCmd();
        return window->pump_until([&] { return cmd.F_GetTailleFifo() == 0; }, timeout_ms);
    }

    C_Q_SerialServer* factory = nullptr;
};

TEST_F(FactoryLink, ReadsWritesAndReadsBackTheCalibration)
{
    constexpr int kDsp = 4;
    start_on_pty({"--factory", std::to_string(kDsp)});
    C_Q_CnfUsineCtrlCmd& cmd = *factory->F_GetUsineCtrlCmd();
    cmd.P_SetTypeDSP(kDsp);
    cmd.F_LoadSysToPc();
    connect(CNX_TYPE_SERIAL, 1, serial_link());
    EXPECT_EQ(cmd.F_GetTailleFifo(), 0u);  // a new link starts from a clean set

    // Every parameter of the reading, as the sensor holds it.
    cmd.F_LoadSysToPc();
    ASSERT_TRUE(run_queue(100000));
    const talvor_sim::FactorySimulator sensor(kDsp);
    const sUSINE_SETTINGS& read = *cmd.F_GetAllUsineCnfSys();
    const std::vector<double> qab2 = sensor.values("QAB2");
    EXPECT_EQ(read.Triple[4 * 5 + 3].X, qab2[0]);  // QAB: sixth family by id, fifth in the record
    EXPECT_EQ(read.Triple[4 * 5 + 3].Z, qab2[2]);
    const std::vector<double> qam = sensor.values("QAM_");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(read.Matrix[4].M[i / 3][i % 3], qam[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(read.Hard.V[1], 3);  // HARD holds wire values 1, 3, 2
    EXPECT_EQ(read.Tmod.V[1], 6.0f);
    EXPECT_EQ(read.Freq.V[0], 400);
    EXPECT_STREQ(read.Net.Mac, "02:00:00:00:00:01");
    EXPECT_EQ(read.Net.Port2, 8111);
    EXPECT_EQ(read.Mode.Second, 12u);
    // An answer is told once its entry has left the queue: the last one's
    // message may come after the queue was seen empty, and no data message
    // comes behind it on this link to show it has.
    EXPECT_TRUE(window->pump_until([&] { return window->count(C_Q_CnfUsineCtrlCmd::F_GetUsineCnfMsg()) > 40u; },
                                   10000))
        << window->count(C_Q_CnfUsineCtrlCmd::F_GetUsineCnfMsg());

    // The edited parameters written, then read back from the sensor.
    cmd.F_GetAllUsineCnfIhm()->Triple[0] = {1.25, -2.5, 0.125, 0};  // QGF_
    cmd.F_GetAllUsineCnfIhm()->Matrix[0].M[2][1] = -0.75;             // QGM_
    cmd.F_GetAllUsineCnfIhm()->Algo.V[0] = 11;
    cmd.F_GetAllUsineCnfIhm()->Net.Port1 = 6000;
    std::snprintf(cmd.F_GetAllUsineCnfIhm()->SerialNumber, USINE_SERIAL_SIZE, "SN-777");
    cmd.F_GetAllUsineCnfIhm()->SystemNumber = 9;
    const sUSINE_SETTINGS edited = *cmd.F_GetAllUsineCnfIhm();
    cmd.F_LoadPcToSys();
    ASSERT_TRUE(run_queue(100000));
    cmd.F_LoadSysToPc();
    ASSERT_TRUE(run_queue(100000));
    EXPECT_EQ(read.Triple[0].X, 1.25);
    EXPECT_EQ(read.Triple[0].Y, -2.5);
    EXPECT_EQ(read.Matrix[0].M[2][1], -0.75);
    EXPECT_EQ(read.Algo.V[0], 11);
    EXPECT_EQ(read.Net.Port1, 6000);
    EXPECT_EQ(read.Triple[33].Z, edited.Triple[33].Z);
    // The serial number and system number came back with the wake-up.
    EXPECT_STREQ(read.SerialNumber, "SN-777");
    EXPECT_EQ(read.SystemNumber, 9);
    EXPECT_NE(trace().find("$KVST_,WA33,"), std::string::npos);

    // The link's end clears the set.
    EXPECT_EQ(link->F_DisconnectCnxSystem(), 0);
    EXPECT_EQ(cmd.F_GetTailleFifo(), 0u);
    EXPECT_EQ(read.Triple[0].Valid, 0);
    EXPECT_EQ(read.Matrix[0].M[2][1], 0.0);
    EXPECT_EQ(link->F_GetTvrCtrlCmd()->F_GetTailleFifo(), 0u);  // nothing of the Talvor's was asked
}

}  // namespace
