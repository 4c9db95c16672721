#include "platform/memory.h"

#include <malloc.h>

namespace platform {

namespace {

/// Blocks up to this size come from the allocator's own heap, which keeps them when they are freed: a
/// planar picture of the largest films read, 3840 by 2160.
constexpr int kLargestHeldBlock = 16 << 20;
/// The heap gives memory back to the system only where this much lies free at its end: a few frames'
/// pictures of such a film.
constexpr int kFreeHeapKept = 64 << 20;

}  // namespace

void ReturnFreedMemory() { malloc_trim(0); }

void KeepFreedPictureBlocks() {
    // Without these the allocator gives a freed block above its threshold back at once, and a heap's
    // end as soon as a little lies free there, so that a picture's block is faulted in again each frame.
    mallopt(M_MMAP_THRESHOLD, kLargestHeldBlock);
    mallopt(M_TRIM_THRESHOLD, kFreeHeapKept);
}

}  // namespace platform
