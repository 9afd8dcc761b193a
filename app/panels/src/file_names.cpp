/*
 * Cleans file names typed by the operator or sent by the sensor: control characters, DEL and the
 * characters listed in not_in_file_names are dropped, and the folder helper appends a backslash
 * only when a non-empty folder lacks a trailing separator.
 */
#include "file_names.h"

#include <cstring>

namespace helm::app {

std::string clean_file_name(std::string_view name)
{
    std::string out;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || std::strchr(not_in_file_names, c) != nullptr)
            continue;
        out += c;
    }
    // Checked after stripping, so a name such as ".:" also ends up empty.
    if (out == "." || out == "..")
        out.clear();
    return out;
}

std::string with_separator(std::string folder)
{
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

}  // namespace helm::app
