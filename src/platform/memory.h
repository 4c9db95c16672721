#pragma once

namespace platform {

/// Gives the system back the memory that the process has freed, where the allocator still holds it. Work
/// that frees much at once calls this, so that what the process does next does not stand on top of it.
void ReturnFreedMemory();

/// Makes the allocator keep the blocks of a picture's size that the process frees for the next ones, where
/// it would give each back to the system and take the next afresh, a page fault for every page written.
/// Work that allocates a picture or two for each frame calls this once it starts; the setting lasts for the
/// process.
void KeepFreedPictureBlocks();

}  // namespace platform
