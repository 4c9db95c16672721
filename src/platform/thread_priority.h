#pragma once

#include "platform/result.h"

namespace platform {

/// Lowers the calling thread's scheduling priority one step (its nice value goes up by one), for work that
/// should give way to the rest of the machine. The other threads of the process keep theirs.
Errno LowerThreadPriority();

}  // namespace platform
