// The live tests' own helpers: a private X server never outlives the test
// program that started it, however that program ends, and the other client
// takes a window that went away meanwhile as a request that fails. Each
// case runs in a child program of its own, with no display of the layer
// (whose error handler would hide the client's).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "helm/display/testing/x_client.h"
#include "helm/display/testing/xvfb.h"
#include "helm/test/support.h"

namespace {

using helm::display::testing::XClient;
using helm::display::testing::Xvfb;

// Starts a server, writes its process id to the file given, and waits to be
// killed.
HELM_TEST_CHILD(server_holder)
{
    Xvfb server;
    if (!server.started() || args.empty())
        return 2;
    helm::test::write_file(args[0], std::to_string(helm::test::child_process("Xvfb")) + "\n");
    for (;;)
        pause();
}

// Asks about a window another client made and destroyed: exits 0 when the
// answers are empty and the program runs on.
HELM_TEST_CHILD(asks_about_a_gone_window)
{
    if (args.empty())
        return 2;
    XClient maker(args[0]), asker(args[0]);
    if (!maker.connected() || !asker.connected())
        return 2;
    const unsigned long gone = maker.cover(10, 10, 50, 50);
    maker.sync();
    maker.uncover(gone);
    maker.sync();
    const bool empty = asker.text_property(gone, "WM_NAME").empty() && asker.values_property(gone, "WM_STATE").empty() &&
                       !asker.geometry(gone).viewable;
    asker.sync();
    return empty ? 0 : 1;
}

bool is_xvfb(int pid) { return helm::test::read_file("/proc/" + std::to_string(pid) + "/cmdline").rfind("Xvfb", 0) == 0; }

TEST(LiveTestingHelpers, TheServerEndsWithTheProgramThatStartedItEvenWhenThatIsKilled)
{
    {
        Xvfb probe;
        if (!probe.started())
            GTEST_SKIP() << probe.failure();
    }
    helm::test::TempDir dir;
    const std::string file = dir.file("server.pid");
    helm::test::Child holder = helm::test::spawn_child("server_holder", {file});
    ASSERT_TRUE(helm::test::eventually([&] { return helm::test::read_file(file).find('\n') != std::string::npos; },
                                       30000))
        << "the holder reported no server";
    const int server = std::atoi(helm::test::read_file(file).c_str());
    ASSERT_GT(server, 0);
    ASSERT_TRUE(is_xvfb(server));
    holder.kill();  // SIGKILL, as a time-out does: no destructor runs
    EXPECT_TRUE(helm::test::eventually([&] { return !is_xvfb(server); }, 30000)) << "Xvfb " << server << " stays";
    if (is_xvfb(server))
        ::kill(server, SIGKILL);
}

TEST(LiveTestingHelpers, AWindowGoneMeanwhileMakesTheClientsRequestFailNotTheProgram)
{
    Xvfb server;
    if (!server.started())
        GTEST_SKIP() << server.failure();
    helm::test::Child asker = helm::test::spawn_child("asks_about_a_gone_window", {server.name()});
    EXPECT_EQ(asker.wait(30000), 0);
}

}  // namespace
