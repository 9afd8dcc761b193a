// The display thread's wait: it sleeps in poll() on the connection only
// while no event it has already read waits in Xlib's queue.

#include <gtest/gtest.h>

#include <poll.h>

#include "live_fixture.h"
// Xlib's macros after the test framework's headers, which they would break.
#include "connection.h"

namespace {

using helm::display::Connection;

class LiveConnectionTest : public live_test::LiveDisplayTest {};

TEST_F(LiveConnectionTest, TheThreadSleepsOnlyWhenNoEventWaitsInTheQueue)
{
    Display* ours = XOpenDisplay(display_name().c_str());
    Display* other = XOpenDisplay(display_name().c_str());
    ASSERT_TRUE(ours && other);
    const Window window = XCreateSimpleWindow(ours, DefaultRootWindow(ours), 0, 0, 10, 10, 0, 0, 0);
    XSync(ours, False);
    EXPECT_TRUE(Connection::ready_to_sleep(ours));

    // Another client's event for our window reaches our socket, unread (a
    // button's release that comes while the thread handles its press).
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(other, "HELM_TEST_PING", False);
    event.xclient.format = 32;
    XSendEvent(other, window, False, NoEventMask, &event);
    XSync(other, False);
    pollfd fd{ConnectionNumber(ours), POLLIN, 0};
    ASSERT_EQ(poll(&fd, 1, 10000), 1);
    ASSERT_EQ(XQLength(ours), 0);

    // The flush before the wait reads it into the queue, where poll() on
    // the connection no longer sees it: the thread handles it first.
    EXPECT_FALSE(Connection::ready_to_sleep(ours));
    EXPECT_EQ(XQLength(ours), 1);
    EXPECT_EQ(poll(&fd, 1, 0), 0);
    XEvent got{};
    XNextEvent(ours, &got);
    EXPECT_EQ(got.type, ClientMessage);
    EXPECT_TRUE(Connection::ready_to_sleep(ours));

    XDestroyWindow(ours, window);
    XCloseDisplay(other);
    XCloseDisplay(ours);
}

}  // namespace
