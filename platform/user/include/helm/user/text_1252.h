// Windows-1252 text as the window layer compares it and hands it out: case
// folding for searches, mnemonics and the case styles, and the copy into a
// caller's buffer that every message asking for text makes.
#pragma once

#include <cstddef>
#include <string_view>

#include "helm/kernel/types.h"

namespace helm::user {

char to_upper_1252(char c);
char to_lower_1252(char c);
int compare_nocase_1252(std::string_view a, std::string_view b);
bool starts_with_nocase_1252(std::string_view text, std::string_view prefix);

// Copies `text` into a caller's buffer of `size` bytes with its NUL, cut to
// fit; the bytes copied without the NUL (0 for no buffer).
LRESULT copy_text_out(std::string_view text, char* buffer, size_t size);

}  // namespace helm::user
