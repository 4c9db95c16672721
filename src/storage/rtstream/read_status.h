#pragma once

#include "storage/rtstream/rt_stream.h"

/// Whether a read went wrong, rather than merely reached the end of the data.
constexpr bool IsReadFailure(std::int32_t status) { return status != 0 && status != rt_stream::kEndOfData; }
