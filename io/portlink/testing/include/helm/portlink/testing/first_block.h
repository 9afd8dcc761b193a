// The first block a serial port reads after it opens is not kept (it may be
// the tail of a sentence). Tests that write sentences to a port they just
// opened get past that block first, so that what they write is kept.
#pragma once

#include <string>

#include "helm/serial/pty_port.h"

namespace helm::portlink::testing {

// A line that frames no sentence: pass_first_block writes it last.
inline const std::string kWarmUpEnd = "--\r\n";

// Writes empty lines until the port keeps a block, then kWarmUpEnd, and
// waits until the raw ring holds it: whatever is written next begins a
// block of its own. False when the port's block cannot be opened or the
// line is never read.
bool pass_first_block(serial::testing::PtyPort& line);

}  // namespace helm::portlink::testing
