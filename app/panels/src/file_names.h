// File names the panels make from what the operator types or the sensor
// sends: cleaned before a file is made.
#pragma once

#include <string>
#include <string_view>

namespace helm::app {

// The characters a file name cannot hold (path separators among them).
inline constexpr const char* not_in_file_names = "\\/:*?\"<>|";

// `name` without those characters and without control characters; the
// names "." and ".." become empty.
std::string clean_file_name(std::string_view name);

// The folder with a trailing backslash (an empty folder stays empty).
std::string with_separator(std::string folder);

}  // namespace helm::app
