// show-dialog: runs one dialog of a resource script as a modal dialog of
// the window layer, on the screen the environment gives (X11 with DISPLAY
// set, headless with HELM_HEADLESS=1 for a test driver), and prints the
// commands it gets.
//   show-dialog [-I dir]... script.rc [DIALOG]
// DIALOG is the dialog's name, its number, or a name the script (or a
// header it includes) #defines to the number; the first one when left out.
// Without a screen an operator can see, it ends at once with the reason.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "helm/user/screen.h"
#include "script_compiler.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: show-dialog [-I dir]... script.rc [DIALOG]\n");
    return 2;
}

std::string upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool all_digits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The dialog asked for (by name, number or #defined name), or the script's first.
const helm::rc::CompiledResource* find_dialog(const std::vector<helm::rc::CompiledResource>& resources,
                                              const std::string& wanted, const helm::rc::Preprocessor& preprocessor)
{
    std::string number = all_digits(wanted) ? wanted : std::string();
    if (!wanted.empty() && number.empty())
        if (const auto defined = preprocessor.defined_number(wanted))
            number = std::to_string(*defined);
    for (const auto& r : resources) {
        if (r.type.number != helm::rc::kTypeDialog || !r.type.name.empty())
            continue;
        if (wanted.empty() || upper(wanted) == r.name.name ||
            (r.name.name.empty() && number == std::to_string(r.name.number)))
            return &r;
    }
    return nullptr;
}

// Every command is printed; OK and Cancel (and the close box) end it.
INT_PTR CALLBACK show_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message != WM_COMMAND)
        return FALSE;
    std::printf("WM_COMMAND id %u code %u\n", LOWORD(wParam), HIWORD(wParam));
    std::fflush(stdout);
    if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> include_dirs;
    std::string script, name;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-I" && i + 1 < argc)
            include_dirs.push_back(argv[++i]);
        else if (arg.size() > 2 && arg.compare(0, 2, "-I") == 0)
            include_dirs.push_back(arg.substr(2));
        else if (!arg.empty() && arg[0] != '-' && script.empty())
            script = arg;
        else if (!arg.empty() && arg[0] != '-' && name.empty())
            name = arg;
        else
            return usage();
    }
    if (script.empty())
        return usage();
    if (!helm::user::screen()->has_operator()) {
        std::fprintf(stderr, "show-dialog: no screen to show the dialog on: DISPLAY is %s (HELM_HEADLESS=1 runs it "
                             "off-screen, for a test driver)\n",
                     std::getenv("DISPLAY") && *std::getenv("DISPLAY") ? "set but its X server cannot be reached"
                                                                       : "not set");
        return 1;
    }
    helm::rc::Preprocessor preprocessor(include_dirs);
    std::vector<helm::rc::CompiledResource> resources;
    try {
        helm::rc::ScriptCompiler compiler(preprocessor);
        resources = compiler.compile(script);
    } catch (const helm::rc::CompileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const auto* dialog = find_dialog(resources, name, preprocessor);
    if (!dialog) {
        std::fprintf(stderr, "show-dialog: no dialog %s in %s\n", name.empty() ? "at all" : name.c_str(),
                     script.c_str());
        return 1;
    }
    SetLastError(0);
    const INT_PTR result = DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(dialog->data.data()),
                                                  nullptr, show_proc, 0);
    if (result == -1) {
        const DWORD error = GetLastError();
        char text[256] = "";
        FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                      nullptr);
        std::string reason = text;
        reason.erase(reason.find_last_not_of("\r\n .") + 1);
        std::fprintf(stderr, "show-dialog: the dialog could not be made: %s (error %lu)\n",
                     reason.empty() ? "no reason given" : reason.c_str(), static_cast<unsigned long>(error));
        return 1;
    }
    std::printf("ended with %ld (%s)\n", static_cast<long>(result),
                result == IDOK ? "OK" : result == IDCANCEL ? "Cancel or the close box" : "another command");
    return result == IDOK ? 0 : 1;
}
