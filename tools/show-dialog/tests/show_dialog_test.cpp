// show-dialog as a person runs it: a dialog by its #defined name, the
// reason when it cannot be shown, and no waiting without a screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "helm/test/support.h"

namespace {

// The script #defines IDD_BROKEN to 200 and gives its only dialog one control of a class that does
// not exist, so the dialog compiles but cannot be made even off-screen.
constexpr char kScript[] =
    "#define IDD_BROKEN 200\n"
    "IDD_BROKEN DIALOGEX 0, 0, 100, 50\n"
    "CAPTION \"Broken\"\n"
    "BEGIN\n"
    "  CONTROL \"\", 1, \"NoSuchClass\", 0, 5, 5, 50, 12\n"
    "END\n";

TEST(ShowDialog, TellsWhyItCannotShowADialog)
{
    helm::test::TempDir dir;
    helm::test::write_file(dir.file("test.rc"), kScript);
    const std::string script = dir.file("test.rc");
    // Each case gives the environment, the arguments and a piece of text the tool's output must
    // contain; every case expects a nonzero exit status, and ":4093" is a DISPLAY whose X server
    // is not expected to be reachable.
    struct {
        const char* display;   // "" leaves DISPLAY out
        const char* headless;  // "" leaves HELM_HEADLESS out
        std::string arguments;
        std::string told;
    } cases[] = {
        {"", "", script, "show-dialog: no screen to show the dialog on: DISPLAY is not set"},
        {":4093", "", script, "DISPLAY is set but its X server cannot be reached"},
        {"", "1", script + " IDD_BROKEN",
         "show-dialog: the dialog could not be made: Cannot find window class (error 1407)"},
        {"", "1", script + " 200", "the dialog could not be made"},
        {"", "1", script + " IDD_OTHER", "show-dialog: no dialog IDD_OTHER in " + script},
        {"", "1", dir.file("missing.rc"), "missing.rc"},
        {"", "1", "", "usage: show-dialog"},
    };
    // DISPLAY and HELM_HEADLESS are set or removed before each run, because the tool decides from
    // them whether it has a screen.
    for (const auto& c : cases) {
        if (*c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");
        if (*c.headless)
            setenv("HELM_HEADLESS", c.headless, 1);
        else
            unsetenv("HELM_HEADLESS");
        const auto [printed, status] = helm::test::run_beside("show-dialog", c.arguments);
        EXPECT_NE(status, 0) << c.arguments;
        // Only a part of the message is matched, so the path of the temporary script need not be
        // known in every case.
        EXPECT_NE(printed.find(c.told), std::string::npos) << c.arguments << ": " << printed;
    }
    // HELM_HEADLESS is left at 1 once the cases are done, whichever case ran last.
    setenv("HELM_HEADLESS", "1", 1);
}

}  // namespace
