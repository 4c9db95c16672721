#pragma once

#include "core/errors/qk_x.h"

/// The assertion for a pointer, a count or a lookup that must not come out as zero.
inline void ThrowQKErrIfZero(const auto& value) {
    if (!value) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}
