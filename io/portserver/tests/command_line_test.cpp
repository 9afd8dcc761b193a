// The words of Portserver's command line, as its help and its refusal of
// an unknown argument see them.
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

// Words can be joined in one token ("/remote/sleep") or quoted. Matching is case-sensitive, and a
// token with any bad part is reported whole, as "/remote/slep" and "/remote//sleep" show.
TEST(CommandLine, KnownWordsHelpAndTheFirstUnknownArgument)
{
    // Each case gives a command line, whether it asks for help, and the argument reported as
    // unknown, which is empty when every word is known.
    struct {
        const char* line;
        bool help;
        const char* unknown;
    } cases[] = {
        {"", false, ""},
        {"/remote", false, ""},
        {"/remote/sleep", false, ""},
        {"/remote /logging /synchro /rtfd", false, ""},
        {"\"/remote\"  /sleep", false, ""},
        {"--help", true, ""},
        {"/remote -h", true, ""},
        {"/?", true, ""},
        {"/remote/slep", false, "/remote/slep"},
        {"/remote --verbose /logging", false, "--verbose"},
        {"remote", false, "remote"},
        {"/", false, "/"},
        {"/remote//sleep", false, "/remote//sleep"},
        {"/REMOTE", false, "/REMOTE"},
    };
    for (const auto& c : cases) {
        // Streaming the line tells which case failed.
        EXPECT_EQ(helm::portserver::asks_for_help(c.line), c.help) << c.line;
        EXPECT_EQ(helm::portserver::unknown_argument(c.line), c.unknown) << c.line;
    }
}

}  // namespace
