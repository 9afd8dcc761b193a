/*
 * Reads Portserver's command line. It is split into arguments at blanks and tabs outside quotes.
 * asks_for_help looks for any help word. unknown_argument checks every other argument against the
 * known slash words, which may be glued together. help_text gives the usage text printed for help.
 */
#include "command_line.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace helm::portserver {

namespace {

// Matching is exact and case-sensitive: "/Remote" is unknown.
constexpr std::string_view kWords[] = {"remote", "logging", "synchro", "sleep", "rtfd"};

// The arguments, split at blanks, quotes taken away.
std::vector<std::string> arguments(const std::string& line)
{
    // A quote only toggles whether blanks split arguments and is never kept. For example, `/sleep
    // "a b"` gives "/sleep" and "a b". An unmatched quote joins everything after it into one
    // argument.
    std::vector<std::string> found;
    std::string current;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            // Runs of blanks and an empty pair of quotes yield no empty argument.
            if (!current.empty())
                found.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        found.push_back(std::move(current));
    return found;
}

bool is_help(const std::string& argument) { return argument == "--help" || argument == "-h" || argument == "/?"; }

}  // namespace

const char* help_text()
{
    return "usage: Portserver [/remote] [/sleep] [/logging] [/synchro] [/rtfd] [--help]\n"
           "\n"
           "The I/O server of the suite: owns the serial ports 1 to 32 (COM1 to COM32)\n"
           "and the sockets 1 to 5 (ports 33 to 37), timestamps and parses what\n"
           "arrives and shares it with the client programs of its station. Client\n"
           "programs start it beside themselves (with /remote) and stop it when\n"
           "they leave; its window lists the ports and shows the selected one's\n"
           "data in the spy view.\n"
           "\n"
           "  /remote    started by a client program (accepted; no other effect)\n"
           "  /sleep     every port off at start (and written off in the settings)\n"
           "  /logging   log every frame to Portserver.log and dump each port's\n"
           "             bytes and records beside the settings file\n"
           "  /synchro   run on Portserver_synchro.ini, the user's settings put\n"
           "             back at the close\n"
           "  /rtfd      delete Portserver.ini beside the program first (defaults)\n"
           "  --help     this text\n"
           "Words may be glued: /remote/sleep.\n"
           "\n"
           "Environment:\n"
           "  HELM_COMn          the device of serial port n (an absolute path; else the\n"
           "                     line COMn=/dev/... of serial_ports.map beside the\n"
           "                     program, else /dev/ttyS<n-1>)\n"
           "  HELM_STATION       the folder where the programs of one run meet\n"
           "                     (default $XDG_RUNTIME_DIR/helm-station)\n"
           "  HELM_PORTLINK_INI  the settings file (default Portserver.ini beside\n"
           "                     the program)\n"
           "  DISPLAY            the X display the window shows on (none: no window)\n"
           "  HELM_HEADLESS      1: no window, even with DISPLAY set\n";
}

bool asks_for_help(const std::string& commandLine)
{
    // A help word anywhere on the line counts, even among unknown arguments.
    const auto all = arguments(commandLine);
    return std::any_of(all.begin(), all.end(), is_help);
}

std::string unknown_argument(const std::string& commandLine)
{
    // Returns the first bad argument whole, or an empty string when every argument is known.
    for (const std::string& argument : arguments(commandLine)) {
        if (is_help(argument))
            continue;
        // An argument that does not start with a slash, or a lone "/", is unknown.
        if (argument.size() < 2 || argument[0] != '/')
            return argument;
        // "/remote/sleep": each word after a slash must be known.
        size_t start = 1;
        // The test is `<=` so that the empty word after a trailing slash is still checked. For
        // example, "/remote/" splits into "remote" and "", and the empty word makes it unknown.
        // "//sleep" fails the same way on its first, empty word.
        while (start <= argument.size()) {
            size_t end = argument.find('/', start);
            if (end == std::string::npos)
                end = argument.size();
            const std::string_view word(argument.data() + start, end - start);
            if (std::find(std::begin(kWords), std::end(kWords), word) == std::end(kWords))
                return argument;
            // Moves past the slash. After the last word, start becomes size plus one and the loop
            // ends.
            start = end + 1;
        }
    }
    return {};
}

}  // namespace helm::portserver
