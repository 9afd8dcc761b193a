/*
 * Checks that the Talvor settings file round-trips and is guarded by its seal. SetUp fills the
 * read ("Sys") settings from a simulated Talvor4. Each turn takes the first ready queued message,
 * builds its frame and feeds it to the simulator on a clock advancing 100 a turn, then decodes
 * each complete output line. It then puts into port 1 a user protocol text holding ',', '=', '~'
 * and a byte above 0x7F. The tests save that state and load it back through
 * F_PrepareLoadTvrCnfFile, which fills the edited ("Ihm") settings and returns -2 for any file it
 * refuses. They also call F_ReBootLoadTvrCnfFile, which returns 1 when the file would need a
 * restart.
 */
#include <gtest/gtest.h>

#include "helm/test/support.h"
#include "helm/talvor_sim/simulator.h"
#include "tvr_fixture.h"

namespace {

// A command set that has read a whole simulated Talvor4.
class TvrConfigFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        make_model(&cmd, TVR_MODEL_TALVOR4);
        talvor_sim::Simulator sim(talvor_sim::Model::Talvor4);
        sim.set_data_enabled(false);
        cmd.F_UpdateTvrAllCnf(true);  // every ask goes with the set; the sets carry zeros
        // The queue is emptied first, so only the 56 asks from 1551 through 1606 drive the read.
        cmd.P_RemoveAllFifo();
        for (int id = 1551; id <= 1606; ++id)
            cmd.F_AddNewMsgFifo(id, 0, false, 0);
        uint32_t now = 0;
        // The 500-turn cap ends a stalled exchange, and the ASSERT below then fails instead of the
        // test hanging.
        for (int turn = 0; turn < 500 && cmd.F_GetTailleFifo() > 0; ++turn) {
            sMSG msg{};
            CString frame;
            // When no message is ready the frame stays empty; the simulator still receives it, so
            // its clock keeps moving.
            if (cmd.F_GetFirstMsgFifo(&msg, now += 100) == 0)
                cmd.P_MakeTvrFrame(static_cast<uint16_t>(msg.id), msg.type, &frame);
            sim.receive(frame.str(), now);
            std::string out = sim.take_output();
            // Each line goes to the decoder with its '\n'. Text after the last '\n' is dropped
            // when out goes out of scope at the end of the turn.
            for (std::size_t end; (end = out.find('\n')) != std::string::npos; out.erase(0, end + 1))
                cmd.F_DecodeTvrCnf(out.substr(0, end + 1));
        }
        ASSERT_EQ(cmd.F_GetTailleFifo(), 0u);
        // The text has separator-like characters and a non-ASCII byte, so the save must write it
        // byte for byte, as checked at UserProtocol= below.
        std::snprintf(cmd.F_GetAllTvrCnfSys()->RsPort[1].UserProtocol, TVR_USER_PROTOCOL_TEXT_SIZE, "D,E=F~\xE9~");
        path = dir.file("talvor.txt");
    }

    PostRecorder posts;
    C_Q_TvrCtrlCmd cmd;
    helm::test::TempDir dir;
    std::string path;
};

TEST_F(TvrConfigFile, SavedFileLoadsBackEqual)
{
    // The saved file is CRLF text in bracketed sections. Floats are written with three decimals,
    // as in X=0.100.
    ASSERT_EQ(cmd.F_SaveTvrCnfFile(path.c_str()), 0);
    const std::string bytes = helm::test::read_file(path);
    EXPECT_EQ(bytes.substr(0, 10), "[System]\r\n");
    EXPECT_NE(bytes.find("[RSCM_E]\r\nBaudrate=5\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("[KVBIA]\r\nX=0.100\r\nY=-0.200\r\nZ=0.300\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("UserProtocol=D,E=F~\xE9~\r\n"), std::string::npos);
    // The seal section must follow a complete line.
    EXPECT_NE(bytes.find("\r\n[Secure]\r\nSecure="), std::string::npos);

    fill_edited(cmd.F_GetAllTvrCnfIhm());  // edits the file must replace
    // 0 here means the file matches the read settings closely enough to need no restart.
    EXPECT_EQ(cmd.F_ReBootLoadTvrCnfFile(path.c_str()), 0);
    ASSERT_EQ(cmd.F_PrepareLoadTvrCnfFile(path.c_str()), 0);
    // An equal byte-for-byte comparison shows that the load replaced every edited field, padding
    // included.
    EXPECT_EQ(std::memcmp(cmd.F_GetAllTvrCnfIhm(), cmd.F_GetAllTvrCnfSys(), sizeof(sTVR_SETTINGS)), 0);
}

TEST_F(TvrConfigFile, SealIsTheToolsSealOverTheBody)
{
    ASSERT_EQ(cmd.F_SaveTvrCnfFile(path.c_str()), 0);
    const std::string bytes = helm::test::read_file(path);
    // The seal covers every byte before "[Secure]\r\n".
    const std::size_t secure = bytes.find("[Secure]\r\n");
    const std::string body = bytes.substr(0, secure);
    helm::test::write_file(dir.file("body.txt"), body);
    int error = 1;
    // error starts at 1 so that the check below proves the call wrote it.
    const int seal = C_Q_Tools::F_CryptFileCnf(dir.file("body.txt").c_str(), &error);
    EXPECT_EQ(error, 0);
    // secure + 10 skips "[Secure]\r\n". The length is 7 for "Secure=", plus the digits, plus 2 for
    // CRLF; a seal of 12345 gives 14 bytes. Nothing after that line is compared.
    EXPECT_EQ(bytes.substr(secure + 10, 7 + std::to_string(seal).size() + 2), "Secure=" + std::to_string(seal) + "\r\n");

    // A file sealed with the seal alone (no Crc32 line) is taken.
    helm::test::write_file(dir.file("old.txt"), body + "[Secure]\r\nSecure=" + std::to_string(seal) + "\r\n");
    EXPECT_EQ(cmd.F_PrepareLoadTvrCnfFile(dir.file("old.txt").c_str()), 0);
}

TEST_F(TvrConfigFile, AnyOneChangedByteIsRefused)
{
    ASSERT_EQ(cmd.F_SaveTvrCnfFile(path.c_str()), 0);
    const std::string bytes = helm::test::read_file(path);
    const std::string changed_path = dir.file("changed.txt");
    fill_edited(cmd.F_GetAllTvrCnfIhm());
    const sTVR_SETTINGS before = *cmd.F_GetAllTvrCnfIhm();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 0x01 changes a digit or letter by one, 0x20 flips the case of a letter, and 0x80 leaves
        // ASCII. Every byte, the seal included, is tried with each flip.
        for (unsigned char flip : {0x01, 0x20, 0x80}) {
            std::string changed = bytes;
            changed[i] = static_cast<char>(changed[i] ^ flip);
            helm::test::write_file(changed_path, changed);
            ASSERT_EQ(cmd.F_PrepareLoadTvrCnfFile(changed_path.c_str()), -2) << "byte " << i << " ^ " << int(flip);
        }
    }
    // before was copied after the edits, so any partial load of a refused file would show here.
    EXPECT_EQ(std::memcmp(cmd.F_GetAllTvrCnfIhm(), &before, sizeof before), 0);  // nothing taken
}

TEST_F(TvrConfigFile, MissingTruncatedOrUnsealedFilesAreRefused)
{
    ASSERT_EQ(cmd.F_SaveTvrCnfFile(path.c_str()), 0);
    const std::string bytes = helm::test::read_file(path);
    // A missing file gives -2, the same result as a refused one.
    EXPECT_EQ(cmd.F_PrepareLoadTvrCnfFile(dir.file("none.txt").c_str()), -2);
    // The cases are an empty file, a file missing its last byte, a body without its seal, an extra
    // line after the seal, and 70000 bytes with no line end.
    const std::string cases[] = {"", bytes.substr(0, bytes.size() - 1), bytes.substr(0, bytes.find("[Secure]")),
                                 bytes + "extra\r\n", std::string(70000, '[')};
    for (const std::string& c : cases) {
        helm::test::write_file(dir.file("bad.txt"), c);
        EXPECT_EQ(cmd.F_PrepareLoadTvrCnfFile(dir.file("bad.txt").c_str()), -2) << c.size();
    }
    // A failed save returns -1, distinct from the load's -2.
    EXPECT_EQ(cmd.F_SaveTvrCnfFile(dir.file("no/such/dir/file.txt").c_str()), -1);
}

TEST_F(TvrConfigFile, RestartIsNeededWhenOrientationBootAddressOrBiasDiffer)
{
    struct Case {
        const char* what;
        void (*change)(sTVR_SETTINGS&);
        int reboot;
    };
    const Case cases[] = {
        {"nothing", [](sTVR_SETTINGS&) {}, 0},
        {"orientation", [](sTVR_SETTINGS& s) { s.AxisOrientation += 1; }, 1},
        {"boot address", [](sTVR_SETTINGS& s) { s.EthIpAddress[3] ^= 1; }, 1},
        {"net mask", [](sTVR_SETTINGS& s) { s.EthNetMask[0] = 0; }, 1},
        {"dhcp", [](sTVR_SETTINGS& s) { s.EthDhcpMode = 1; }, 1},
        {"bias", [](sTVR_SETTINGS& s) { s.Bias.Z = 1.5f; }, 1},
        {"lever arm", [](sTVR_SETTINGS& s) { s.LeverArm.X = 7.0f; }, 0},
        {"port", [](sTVR_SETTINGS& s) { s.RsPort[0].Baudrate = 1; }, 0},
    };
    // Each case starts again from this copy. Sys is changed only for the save and then restored,
    // so the reload compares a file with one changed field against the original settings.
    const sTVR_SETTINGS read = *cmd.F_GetAllTvrCnfSys();
    for (const Case& c : cases) {
        *cmd.F_GetAllTvrCnfSys() = read;
        c.change(*cmd.F_GetAllTvrCnfSys());
        ASSERT_EQ(cmd.F_SaveTvrCnfFile(path.c_str()), 0);
        *cmd.F_GetAllTvrCnfSys() = read;
        // Only orientation, IP address, net mask, DHCP mode and bias give 1. A lever arm or port
        // difference gives 0.
        EXPECT_EQ(cmd.F_ReBootLoadTvrCnfFile(path.c_str()), c.reboot) << c.what;
    }
}

TEST_F(TvrConfigFile, MalformedValuesInASealedFileKeepTheReadValues)
{
    // The body is sealed with bad values: a non-numeric baudrate, an octet of 999 and an infinite
    // bias.
    const std::string body = "[System]\r\nSystemType=7\r\n[RSCM_A]\r\nBaudrate=abc\r\nParity=2\r\n"
                             "[ELCFIA]\r\nIpAddress=1.2.3.999\r\nIpPort=77\r\n[KVBIA]\r\nX=inf\r\n";
    // F_CryptCnfBytes seals the body in memory, so the file passes the seal check and only the
    // values are put to the test.
    const std::string file =
        body + "[Secure]\r\nSecure=" + std::to_string(C_Q_Tools::F_CryptCnfBytes(body.data(), body.size())) + "\r\n";
    helm::test::write_file(path, file);
    ASSERT_EQ(cmd.F_PrepareLoadTvrCnfFile(path.c_str()), 0);
    const sTVR_SETTINGS& ihm = *cmd.F_GetAllTvrCnfIhm();
    const sTVR_SETTINGS& sys = *cmd.F_GetAllTvrCnfSys();
    // A malformed value keeps the Sys value in Ihm, while its well-formed neighbours (Parity=2,
    // IpPort=77) are taken.
    EXPECT_EQ(ihm.RsPort[0].Baudrate, sys.RsPort[0].Baudrate);
    EXPECT_EQ(ihm.RsPort[0].Parity, 2);
    EXPECT_EQ(std::memcmp(ihm.EthernetIn[0].IpAddress, sys.EthernetIn[0].IpAddress, 4), 0);
    EXPECT_EQ(ihm.EthernetIn[0].IpPort, 77);
    EXPECT_EQ(ihm.Bias.X, sys.Bias.X);
}

}  // namespace
