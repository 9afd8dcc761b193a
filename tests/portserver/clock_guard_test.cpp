// A real server given GPS time: the tests run with the privilege to set
// the machine's clock, and the server installs the setter that really sets
// it. A time sentence on a port whose options do not say NOCLOCK reaches
// that setter, which in a test writes to the stand-in file the test support
// names, and the machine's clock stays where it was.

#include <ctime>

#include "helm/kernel/clock.h"
#include "helm/test/clock_watch.h"
#include "server_fixture.h"

namespace {

using helm::portserver::testing::sentence;
using helm::portserver::testing::ServerTest;

TEST_F(ServerTest, ATimeSentenceNeverSetsTheMachinesClock)
{
    const char* variable = std::getenv(helm::kernel::clock_log_variable);
    ASSERT_TRUE(variable && *variable) << "the test support stands a file in for the clock";
    const std::string log = variable;
    const size_t before = helm::test::read_file(log).size();
    start_with_port_on();

    // Three seconds behind now: should the clock move, it moves little and
    // is put back at once.
    helm::test::ClockWatch watch;
    const time_t behind = time(nullptr) - 3;
    tm utc{}, local{};
    gmtime_r(&behind, &utc);
    localtime_r(&behind, &local);
    char body[80];
    std::snprintf(body, sizeof body, "GPZDA,%02d%02d%02d.00,%02d,%02d,%04d,00,00", utc.tm_hour, utc.tm_min, utc.tm_sec,
                  utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
    char expected[40];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S.000", &local);
    // The first block a port reads is not kept: the sentence goes again
    // until the server has taken one.
    bool taken = false;
    for (int attempt = 0; attempt < 20 && !taken; ++attempt) {
        ASSERT_TRUE(m_pty->write(sentence(body)));
        taken = helm::test::eventually([&] { return helm::test::read_file(log).size() > before; }, 1000);
    }
    const bool moved = watch.moved_and_put_back();
    EXPECT_FALSE(moved) << "a time sentence set the machine's clock";
    ASSERT_TRUE(taken);
    EXPECT_NE(helm::test::read_file(log).find(expected, before), std::string::npos) << helm::test::read_file(log);
}

}  // namespace
