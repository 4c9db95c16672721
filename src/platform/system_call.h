#pragma once

#include <unistd.h>

#include <cerrno>

#include "platform/result.h"

// For the platform layer's own sources.
namespace platform {

/// The outcome of a call that answers a negative number when it fails.
inline Errno ErrorOf(long result) { return result < 0 ? errno : 0; }

/// Repeats a call for as long as a signal interrupts it.
template <typename Call, typename... Arguments>
auto Uninterrupted(Call call, Arguments... arguments) {
    while (true) {
        const auto result = call(arguments...);
        if (result >= 0 || errno != EINTR) return result;
    }
}

/// A file that cannot be synchronised, such as a terminal or /dev/null, has nothing to wait for.
inline Errno SyncDescriptor(int descriptor) {
    const Errno error = ErrorOf(Uninterrupted(fsync, descriptor));
    return error == EINVAL ? 0 : error;
}

}  // namespace platform
