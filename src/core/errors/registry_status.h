#pragma once

#include <cstdint>

/// The outcome of a call of the process's settings registry, and the code of the operating-system error that
/// a decoder's settings are refused with.
enum class [[nodiscard]] RegistryStatus : std::int32_t{
    kOk = 0,
    kNotFound = -56000,      ///< No such key, or no such value under it.
    kValueTooLong = -56001,  ///< A value longer than its reader takes.
};
