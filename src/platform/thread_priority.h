#pragma once

#include "platform/result.h"

namespace platform {

/// Lowers the calling thread's scheduling priority one step, for work that should give way to the rest of the
/// machine: its nice value goes up by one, and a thread that already runs at the lowest nice value moves to
/// the idle class, which runs only when nothing else wants the processor. The other threads of the process
/// keep theirs.
Errno LowerThreadPriority();

}  // namespace platform
