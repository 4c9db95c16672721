#pragma once

namespace platform {

/// Gives the system back the memory that the process has freed, where the allocator still holds it. Work
/// that frees much at once calls this, so that what the process does next does not stand on top of it.
void ReturnFreedMemory();

}  // namespace platform
