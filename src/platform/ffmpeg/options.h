#pragma once

// Settings given to a library object by their names, as its options list them.

#include <cstdint>
#include <initializer_list>

struct SwsContext;

namespace platform::ffmpeg {

/// An integer setting, by the option's name in the library.
struct IntegerOption {
    const char* name = nullptr;
    std::int64_t value = 0;
};

/// Sets each of `options` on `object` (`search` as the library's option flags); false where the library
/// takes one of them not, a value out of its range or a name it does not know, since the object would then
/// work at that option's default.
[[nodiscard]] bool SetOptions(void* object, std::initializer_list<IntegerOption> options, int search = 0);

/// Sets the colour matrix of a scaler's source and destination, the same on both sides, and whether the range
/// of each is full, at neutral brightness, contrast and saturation; false where the library takes them not,
/// since the scaler would then convert at its own matrix and ranges.
[[nodiscard]] bool SetColourRanges(SwsContext* scaler, const int* matrix, bool from_full, bool to_full);

}  // namespace platform::ffmpeg
