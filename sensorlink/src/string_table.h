// Helmcore's string table (helmcore.rc), read in the language that the
// toolkit's settings choose, then English, then French.
#pragma once

#include <cstddef>

#include "helm/kernel/types.h"

namespace helm::sensorlink {

// String `id` into `out` (cut to `size` - 1 characters and terminated);
// empty when the table has no such string.
void load_string(UINT id, char* out, std::size_t size);

}  // namespace helm::sensorlink
