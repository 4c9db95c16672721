#pragma once

namespace platform {

/// The processors that the calling thread may run on, as its affinity mask says (a command started under
/// `taskset` has only those), at least one.
int UsableProcessors();

}  // namespace platform
