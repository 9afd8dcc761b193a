// The output ports: the serial ports the I/O server owns, switched on and
// set to "Output", filtered by their options, against a stand-in server
// window and the server's settings file.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "helm/portlink/channel_block.h"
#include "helm/portlink/port_settings.h"
#include "helm/portlink/server_interface.h"
#include "helm/test/support.h"
#include "helm/sysdesc/SetupdeskFunctions.h"

namespace {

using helm::portlink::BlockKind;
using helm::portlink::ChannelBlock;

// The settings file is pointed into a temporary folder, the server window class is registered
// once, a window of that class is created, and seven ports are written. A channel block is opened
// for each port that the server owns. The table uses 1-based port numbers, while results are
// 0-based.
class OutputPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("HELM_PORTLINK_INI", m_dir.file("Portserver.ini").c_str(), 1);
        // The static initialiser runs once per process, because a second RegisterClass for a class
        // that already exists would fail.
        static bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = PORTSERVER_WINDOW_CLASS;
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_server = CreateWindowEx(0, PORTSERVER_WINDOW_CLASS, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_server, nullptr);
        // port, owned by the server, on, protocol, options
        const struct {
            int port;
            bool owned, on;
            const char* protocol;
            const char* options;
        } ports[] = {
            {2, true, true, "Output", "ZIVUDA "},  {3, true, false, "Output", ""},
            {4, true, true, "NMEA0183", "ZIVUDA "}, {5, true, true, "Output", "ABC ZIVUDA"},
            {6, false, true, "Output", ""},         {7, true, true, "output", ""},
            {32, true, true, "Output", "LAST"},
        };
        for (const auto& p : ports) {
            sCOM_CONFIG config{};
            sPORT_PROTOCOL protocol{};
            // Each port's configuration is read, changed and written back, so any settings not
            // touched here keep the values that were read.
            F_ReadPortConfig(&config, &protocol, p.port);
            config.on_off = p.on;
            std::strcpy(protocol.name, p.protocol);
            std::strcpy(protocol.options, p.options);
            ASSERT_EQ(F_WritePortConfig(&config, &protocol, p.port), 1);
            if (p.owned) {
                m_blocks.push_back(std::make_unique<ChannelBlock>());
                ASSERT_TRUE(m_blocks.back()->create(p.port, BlockKind::raw, p.protocol));
            }
        }
    }
    void TearDown() override
    {
        // The channel blocks are released before the server window is destroyed and the settings
        // variable is cleared.
        m_blocks.clear();
        DestroyWindow(m_server);
        unsetenv("HELM_PORTLINK_INI");
    }
    static std::vector<UINT> listed(const CUIntArray& ports)
    {
        std::vector<UINT> out;
        for (INT_PTR i = 0; i < ports.GetSize(); ++i)
            out.push_back(ports.GetAt(i));
        return out;
    }

    helm::test::TempDir m_dir;
    HWND m_server = nullptr;
    std::vector<std::unique_ptr<ChannelBlock>> m_blocks;
};

// Without filters, ports 2, 5 and 32 qualify and come back as 1, 4 and 31. Port 3 is off, port 4
// has another protocol, port 6 is not owned, and port 7's lower-case "output" does not match.
// Filters match option words: "ZIVUDA" finds ports 2 and 5 but not 32.
TEST_F(OutputPorts, ListsOwnedOutputPortsThatAreOnByTheirFilters)
{
    const struct {
        std::vector<const char*> filters;
        std::vector<UINT> ports;  // 0-based
    } cases[] = {
        {{}, {1, 4, 31}},
        {{"ZIVUDA"}, {1, 4}},
        {{"ABC", "ZIVUDA", "LAST"}, {1, 4, 31}},  // port 6 matches two filters, listed once
        {{"NOTHING"}, {}},
    };
    for (const auto& c : cases) {
        CStringArray filters;
        for (const char* f : c.filters)
            filters.Add(f);
        CUIntArray ports;
        // The function returns 1 when it lists at least one port and 0 otherwise.
        EXPECT_EQ(F_GetOutputComPort(&filters, &ports), c.ports.empty() ? 0 : 1);
        EXPECT_EQ(listed(ports), c.ports);
    }
    // Entries already there stay; a null filter list is no filter.
    CUIntArray ports;
    ports.Add(17);
    EXPECT_EQ(F_GetOutputComPort(nullptr, &ports), 1);
    EXPECT_EQ(listed(ports), (std::vector<UINT>{17, 1, 4, 31}));
    // With no output array, nothing can be listed and the result is 0.
    EXPECT_EQ(F_GetOutputComPort(nullptr, nullptr), 0);

    // Without the server nothing is owned.
    DestroyWindow(m_server);
    m_server = nullptr;
    CUIntArray none;
    // Once the window is destroyed, no port counts as owned, so nothing is listed and the result
    // is 0.
    EXPECT_EQ(F_GetOutputComPort(nullptr, &none), 0);
    EXPECT_EQ(none.GetSize(), 0);
}

}  // namespace
