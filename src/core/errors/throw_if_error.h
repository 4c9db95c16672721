#pragma once

#include "core/errors/qk_x.h"

// For an operation that answers a status, of which 0 is success.

inline void ThrowIfDVDErr(std::int32_t status) {
    if (status != 0) QK_X::ThrowDVDErr(status);
}

inline void ThrowIfDVDErr(std::int32_t status, std::string_view text) {
    if (status != 0) QK_X::ThrowDVDErr(status, text);
}
