// Who sent the message a window procedure is handling.
#pragma once

#include "helm/kernel/types.h"

namespace helm::user {

// While the calling thread handles a message that a thread of another
// process sent (SendMessage, WM_COPYDATA), that thread's id; 0 otherwise
// (a message of this process, or none).
DWORD sending_thread();

}  // namespace helm::user
