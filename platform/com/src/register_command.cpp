/*
 * Registers and unregisters plug-ins by loading each one and calling its DllRegisterServer or
 * DllUnregisterServer entry point. run_register_command parses a command line of -u, -s and file
 * names, reports to out and err, and returns the first nonzero exit code. register_program_plugins
 * finds the folder of the running program and hands it to register_listed_plugins. That function
 * reads the folder's plugins.list and registers each listed file that no registered class already
 * names.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "helm/com/guid.h"
#include "helm/com/registry.h"

namespace helm::com {

namespace {

// Largest plugins.list accepted; one more byte is read to detect a longer file.
constexpr size_t max_list_bytes = 64 * 1024;
// Longest list line taken as a file name.
constexpr size_t max_list_name = 255;

// Loads one plug-in and calls its registration (or removal) entry point;
// the exit code of the command for it.
int call_entry_point(const std::string& file, bool unregister, bool silent, std::string& out, std::string& err)
{
    const char* entry_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    char resolved[PATH_MAX];
    // Loads the resolved absolute path when realpath succeeds, otherwise the name as given.
    std::string path = ::realpath(file.c_str(), resolved) ? resolved : file;
    // Plug-ins stay loaded: what they registered may have started threads
    // or handed out pointers that an unload would leave dangling.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (!silent) {
            const char* why = ::dlerror();
            err += "cannot load " + file + ": " + (why ? why : "unknown error") + "\n";
        }
        return 3;
    }
    auto entry = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, entry_name));
    if (!entry) {
        if (!silent)
            err += file + " has no " + entry_name + "\n";
        return 4;
    }
    HRESULT hr = entry();
    char buf[32];
    // Formats the HRESULT as eight hex digits for the failure message.
    std::snprintf(buf, sizeof buf, "0x%08X", unsigned(hr));
    if (FAILED(hr)) {
        if (!silent)
            err += std::string(entry_name) + " in " + file + " failed: " + buf + "\n";
        return 5;
    }
    if (!silent)
        out += std::string(entry_name) + " in " + file + " succeeded.\n";
    return 0;
}

}  // namespace

int run_register_command(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    bool unregister = false, silent = false, bad_option = false;
    std::vector<std::string> files;
    for (const auto& a : args) {
        // Both the - and / forms are accepted. Any other argument starting with - counts as an
        // unknown option, and an empty argument is refused too.
        if (a == "-u" || a == "/u")
            unregister = true;
        else if (a == "-s" || a == "/s")
            silent = true;
        else if (a.empty() || a[0] == '-')
            bad_option = true;
        else
            files.push_back(a);
    }
    // Silent also hides the usage text; the exit code is still 1.
    if (files.empty() || bad_option) {
        if (!silent)
            err += "usage: helm_regsvr [-u] [-s] <plug-in>...\n";
        return 1;
    }
    int code = 0;
    for (const auto& file : files) {
        const int result = call_entry_point(file, unregister, silent, out, err);
        // Keeps the first nonzero code while still trying every file: results 0, 3, 5 give 3.
        code = code ? code : result;
    }
    return code;
}

int register_listed_plugins(const std::string& folder, std::string& err)
{
    const std::string list_path = folder + "/plugins.list";
    std::FILE* list = std::fopen(list_path.c_str(), "rb");
    if (!list)
        return 2;
    std::string text(max_list_bytes + 1, '\0');
    // Reads at most 65537 bytes; getting all of them means the file is over the limit.
    text.resize(std::fread(text.data(), 1, text.size(), list));
    std::fclose(list);
    if (text.size() > max_list_bytes) {
        err += list_path + " is longer than " + std::to_string(max_list_bytes) + " bytes: not read\n";
        return 2;
    }

    // A plug-in counts as registered when some class names this very file.
    std::vector<std::string> registered_files;
    // Files named by registry entries, compared below with each listed file's resolved path.
    for (const auto& entry : registered_classes())
        registered_files.push_back(entry.file);

    int code = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(start, end - start);
        // Moves past the newline. For a last line without one, this goes past the end and ends the
        // loop.
        start = end + 1;
        // CRLF lines lose the carriage return; blank lines and lines starting with # are skipped.
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (name.empty() || name[0] == '#')
            continue;
        // Accepts only a bare file name of this folder: no slash, not . or .., no control
        // characters, at most 255 bytes.
        const bool plain = name.size() <= max_list_name && name != "." && name != ".." &&
                           name.find('/') == std::string::npos &&
                           std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
        if (!plain) {
            err += list_path + ": skipped a line that is not a file name of the folder\n";
            continue;
        }
        const std::string file = folder + "/" + name;
        char resolved[PATH_MAX];
        const std::string path = ::realpath(file.c_str(), resolved) ? resolved : file;
        // A plug-in that is already registered is not loaded again.
        if (std::find(registered_files.begin(), registered_files.end(), path) != registered_files.end())
            continue;
        // Success messages are discarded; only errors reach err.
        std::string out;
        const int result = call_entry_point(path, false, false, out, err);
        code = code ? code : result;
    }
    return code;
}

int register_program_plugins(std::string& err)
{
    char self[PATH_MAX];
    // One byte is held back. readlink adds no terminating zero, so the string is built from the
    // length n.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return 2;
    std::string folder(self, static_cast<size_t>(n));
    // Cuts off the last slash and the name after it. A program at /x leaves an empty string, which
    // becomes /.
    folder.erase(folder.find_last_of('/'));
    return register_listed_plugins(folder.empty() ? "/" : folder, err);
}

}  // namespace helm::com
