/*
 * Supports the layer's own dialogs in two ways: it tells an optional process-wide hook when a
 * dialog is really on screen, and it lets a dialog fail at once when nothing can answer it. Each
 * dialog procedure passes its messages to common_dialog_message first. On WM_INITDIALOG that
 * function posts a private note, and the hook runs only when the modal loop later dispatches that
 * note. For the folder list, list_folder reads entries, fill_folder_list writes them as list box
 * lines, and folder_list_entry parses a line back. join_path and parent_folder work on '/' paths,
 * while system_path converts a path to backslash form for display.
 */
#include "common_dialog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>

#include "helm/user/screen.h"

namespace helm::user {

namespace {

// A private message of the layer's dialogs; their procedures are their own,
// so it cannot meet a program's meaning.
constexpr UINT shown_note = WM_USER + 0x3F00;

// The seam is allocated once and never freed, so it stays usable even from code that runs while
// other statics are being destroyed.
Seam<std::function<void(HWND)>>& shown_hook()
{
    static auto* seam = new Seam<std::function<void(HWND)>>();
    return *seam;
}

}  // namespace

void set_common_dialog_shown(std::function<void(HWND dialog)> shown)
{
    // Any dialog whose note arrives after this call sees the new hook, because
    // common_dialog_message reads the hook through the lock each time.
    shown_hook().set(std::move(shown));
}

void note_when_shown(HWND window)
{
    // The note is only acted on if this window's procedure passes its messages to
    // common_dialog_message.
    PostMessage(window, shown_note, 0, 0);
}

bool nobody_answers(std::string_view kind, std::string_view caption, std::string_view text)
{
    // An operator on the screen, or a test hook that acts on shown dialogs, means the dialog may
    // run, so nothing is written.
    if (screen()->has_operator() || shown_hook().get())
        return false;
    // Bounded: a box's text is the program's, but may carry what it read.
    constexpr size_t most = 4096;
    // The result looks like: prog: open dialog "Open" with no operator: C:\work, with caption and
    // text each cut to 4096 characters.
    const std::string line = std::string(program_invocation_short_name) + ": " + std::string(kind) + " \"" +
                             std::string(caption.substr(0, most)) + "\" with no operator: " +
                             std::string(text.substr(0, most)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return true;
}

bool common_dialog_message(HWND dialog, UINT message)
{
    // Posting rather than calling defers the hook until the modal loop pumps messages, which
    // happens after the dialog is created and shown. Returning false lets the procedure go on with
    // its own initialisation.
    if (message == WM_INITDIALOG) {
        PostMessage(dialog, shown_note, 0, 0);
        return false;
    }
    // The note is consumed even when there is no hook or the dialog is hidden, so the procedure
    // never sees it.
    if (message != shown_note)
        return false;
    // The hook is copied out under the lock and then run without it, so the hook may itself call
    // set_common_dialog_shown.
    if (auto hook = shown_hook().get(); hook && IsWindowVisible(dialog))
        hook(dialog);
    return true;
}

std::string system_path(std::string path)
{
    // For example, "/home/a/b.txt" becomes "\home\a\b.txt". No drive letter is added.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace helm::user

#include <cctype>
#include <filesystem>

#include "helm/user/controls.h"

namespace helm::user {

// Matches without regard to case. For "*.txt" against "a.TXT", the first '.' fails against 'a', so
// the match falls back to the star with mark 1 and then matches ".TXT" to the end.
bool wildcard_match(std::string_view pattern, std::string_view name)
{
    // Iterative match with one back-track point: linear enough for names.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        // The '?' wildcard consumes exactly one character of the name.
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the latest star, and where in the name it began, so a later mismatch can
            // retry with the star taking one more character.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Any error while listing stops the walk and returns what was gathered so far, sorted as usual.
std::vector<FolderEntry> list_folder(const std::string& folder, bool files, const std::string& patterns, size_t limit)
{
    std::vector<std::string> wanted;
    // Using <= lets an empty pattern string run once, leaving wanted empty so that every file
    // matches. Empty pieces from ";;" or a trailing ';' are skipped, and only leading spaces are
    // trimmed.
    for (size_t start = 0; start <= patterns.size();) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        while (!one.empty() && one.front() == ' ')
            one.erase(0, 1);
        if (!one.empty())
            wanted.push_back(one == "*.*" ? "*" : one);
        start = end + 1;
    }
    std::vector<FolderEntry> folders, found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? "/" : folder, ec), end;
    // The limit counts folders and files together.
    for (; !ec && it != end && folders.size() + found.size() < limit; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Names beginning with '.' count as hidden.
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind_ec;
        // Folders are listed whatever the patterns; a failed type check counts as not a folder.
        if (it->is_directory(kind_ec)) {
            folders.push_back({name, true});
        } else if (files && (wanted.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
                                 return wildcard_match(w, name);
                             }))) {
            found.push_back({name, false});
        }
    }
    // The order is plain byte order, so upper case letters sort before lower case.
    auto by_name = [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(found.begin(), found.end(), by_name);
    folders.insert(folders.end(), found.begin(), found.end());
    return folders;
}

void fill_folder_list(HWND list, const std::string& folder, bool at_root, bool files, const std::string& patterns)
{
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The ".." line is left out at the root, so the user cannot climb above it.
    if (!at_root)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    for (const FolderEntry& e : list_folder(folder, files, patterns)) {
        std::string line = e.folder ? "[" + e.name + "]" : e.name;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

FolderEntry folder_list_entry(HWND list, int index)
{
    LRESULT len = SendMessage(list, LB_GETTEXTLEN, index, 0);
    // A bad index makes the list box report an error length, and that gives an empty, non-folder
    // entry.
    if (len <= 0)
        return {"", false};
    // One byte more than the length leaves room for the terminator LB_GETTEXT writes. The resize
    // then drops that byte.
    std::string line(static_cast<size_t>(len) + 1, '\0');
    SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<size_t>(len));
    if (line == "..")
        return {"..", true};
    // Undoes the "[name]" form that fill_folder_list gives folders.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        return {line.substr(1, line.size() - 2), true};
    return {line, false};
}

std::string join_path(const std::string& folder, const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    // Lets the ".." line act like a folder name: joining it climbs one level.
    if (name == "..")
        return parent_folder(folder);
    // For example, "/" with "tmp" gives "/tmp", and "/home" with "a" gives "/home/a".
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string parent_folder(const std::string& folder)
{
    std::string f = folder;
    // Trailing slashes are dropped first, so "/a/b/" gives "/a". A lone "/" is kept.
    while (f.size() > 1 && f.back() == '/')
        f.pop_back();
    size_t slash = f.rfind('/');
    // Both a top-level folder such as "/a" and a name with no slash at all give "/".
    if (slash == std::string::npos || slash == 0)
        return "/";
    return f.substr(0, slash);
}

}  // namespace helm::user
