#pragma once

namespace platform {

/// An `errno` value; 0 is success.
using Errno = int;

template <typename T>
struct [[nodiscard]] Result {
    Errno error = 0;
    T value{};
};

}  // namespace platform
