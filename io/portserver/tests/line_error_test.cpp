// A serial port whose line the loop cannot wait for does not count as on:
// the line is closed again and the error goes to the server, whose window
// shows the box "TTY Error!" (or, with nobody to see it, a trace line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helm/kernel/trace.h"
#include "helm/serial/pty_port.h"
#include "helm/test/support.h"
#include "helm/user/common_dialogs.h"
#include "helm/user/screen.h"
#include "port_loop.h"
#include "port_server.h"
#include "serial_channel.h"

namespace {

using helm::portserver::PortLoop;
using helm::portserver::SerialChannel;

// A channel whose loop refuses to wait for the line.
class UnwatchableChannel : public SerialChannel {
public:
    using SerialChannel::SerialChannel;

protected:
    bool wait_for_line(int) override { return false; }
};

TEST(LineError, PortThatCannotBeWaitedForStaysOffAndIsReported)
{
    helm::serial::testing::PtyPort pty(1);
    ASSERT_TRUE(pty.ok());
    PortLoop loop;
    std::vector<int> reported;
    const helm::portserver::ChannelSetting setting{loop, {}, {}, [&](int port) { reported.push_back(port); }};
    sCOM_CONFIG config{0, 0, 9600, 0, 0, 8, 0, 5000};
    sPORT_PROTOCOL protocol{};
    loop.call([&] {
        UnwatchableChannel failing(1, config, protocol, setting);
        ASSERT_TRUE(failing.present());
        EXPECT_EQ(failing.open(), 0);
        EXPECT_FALSE(failing.is_on());
    });
    EXPECT_EQ(reported, std::vector<int>{1});
    // The line was let go: the port opens again for a channel that can wait.
    loop.call([&] {
        SerialChannel channel(1, config, protocol, setting);
        EXPECT_EQ(channel.open(), 1);
        EXPECT_TRUE(channel.is_on());
    });
    EXPECT_EQ(reported.size(), 1u);
}

TEST(LineError, WindowShowsTheBoxOrTracesIt)
{
    helm::test::TempDir dir;
    setenv("HELM_PORTLINK_INI", dir.file("Portserver.ini").c_str(), 1);
    helm::portserver::PortServer server(helm::portserver::ServerOptions::parse("/remote/sleep"));
    ASSERT_TRUE(server.start());

    std::vector<helm::user::MessageBoxQuestion> boxes;
    helm::user::set_message_box_answer([&](const helm::user::MessageBoxQuestion& q) {
        boxes.push_back(q);
        return IDOK;
    });
    server.show_line_error(3);
    helm::user::set_message_box_answer({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "TTY Error!");
    EXPECT_EQ(boxes[0].text, "Failed to create event for thread!");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(boxes[0].owner, server.window());

    // No operator: the box cannot be shown.
    const auto screen = helm::user::screen();
    helm::user::set_screen(helm::user::HeadlessScreen::without_operator());
    std::vector<std::string> traces;
    helm::kernel::set_trace_sink([&](std::string_view text) {
        if (text.find("TTY") != std::string_view::npos)
            traces.emplace_back(text);
    });
    server.show_line_error(3);
    helm::kernel::set_trace_sink({});
    helm::user::set_screen(screen);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], "Portserver: COM3: TTY Error!: Failed to create event for thread!\n");
    EXPECT_TRUE(server.close_if_unused());
    unsetenv("HELM_PORTLINK_INI");
}

}  // namespace
