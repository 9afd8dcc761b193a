// The scenario's programs end with the test program, however it ends: a
// test program killed by ctest's time-out runs no TearDown, so its station
// guard ends what it started, in any process group.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "helm/test/support.h"

namespace {

// A test program in the middle of its scenario: its guard, and a program
// in a process group of its own (as Helmsight starts Portserver); it
// writes that program's id to the file `args[0]` and waits to be killed.
HELM_TEST_CHILD(scenario_under_way)
{
    helm::test::StationGuard guard;
    if (!guard.started() || args.size() != 1)
        return 1;
    const pid_t program = helm::test::start_in_own_group({"/bin/sleep", "300"}, "/dev/null", {});
    if (program <= 0)
        return 2;
    helm::test::write_file(args[0], std::to_string(program));
    for (;;)
        pause();
}

TEST(StationGuard, WhatATestProgramStartedEndsWhenItIsKilled)
{
    helm::test::TempDir station, files;
    const std::string pid_file = files.file("program.pid");
    helm::test::Child test_program =
        helm::test::spawn_child("scenario_under_way", {pid_file}, {{"HELM_STATION", station.path()}});
    ASSERT_TRUE(helm::test::eventually([&] { return !helm::test::read_file(pid_file).empty(); }, 30000));
    const pid_t program = std::stoi(helm::test::read_file(pid_file));
    ASSERT_EQ(::kill(program, 0), 0);

    test_program.kill();  // SIGKILL, as a time-out's
    const auto left = [&] { return helm::test::processes_in_stations_under(station.path()); };
    // What is left, for the failure: each one's command and state.
    const auto described = [&] {
        std::string text;
        for (pid_t pid : left()) {
            std::string command = helm::test::read_file("/proc/" + std::to_string(pid) + "/cmdline");
            std::replace(command.begin(), command.end(), '\0', ' ');
            const char state = helm::test::process_status(pid).state;
            text += std::to_string(pid) + " (" + command + ") " + (state ? state : '?') + "; ";
        }
        return text;
    };
    EXPECT_TRUE(helm::test::eventually([&] { return left().empty(); }, 30000)) << "left: " << described();
    for (pid_t pid : left())
        ::kill(pid, SIGKILL);
}

}  // namespace
