// The first block a serial port reads after it opens is not kept (it may be
// the tail of a sentence). Tests that write sentences to a port they just
// opened get past that block first, so that what they write is kept.
#pragma once

#include <optional>
#include <string>

#include "helm/serial/pty_port.h"

namespace helm::portlink::testing {

// Writes a line that frames no sentence, of its own each time, until the
// port's raw ring ends with one: whatever is written next begins a block
// of its own. The line that was kept, or nothing when the port's block
// cannot be opened or the line is never read.
std::optional<std::string> pass_first_block(serial::testing::PtyPort& line);

}  // namespace helm::portlink::testing
