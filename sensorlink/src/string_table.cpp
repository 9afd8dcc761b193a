/*
 * Loads string `id` from this module's string table into the caller's buffer, cut to fit and
 * always terminated.
 */
#include "string_table.h"

#include <algorithm>
#include <cstring>

#include "helm/kernel/process.h"
#include "helm/toolkit/CStringLang.h"

namespace helm::sensorlink {

void load_string(UINT id, char* out, std::size_t size)
{
    if (out == nullptr || size == 0)
        return;
    CStringLang text;
    text.LoadString(helm_this_module(), id);
    // With size 6, a 10-character text copies 5 characters.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), size - 1);
    std::memcpy(out, text.GetString(), n);
    out[n] = '\0';
}

}  // namespace helm::sensorlink
