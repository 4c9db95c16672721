#pragma once

#include <cstdint>

#include "decoders/graph/status.h"

namespace DirectShow {

/// The time-skew filter's setting: added to the time of every sample that passes, in 100 ns units.
class IAudioTimeSkew {
public:
    virtual ~IAudioTimeSkew() = default;

    virtual Status SetSkew(std::int64_t skew) = 0;
    virtual Status GetSkew(std::int64_t& skew) = 0;
};

/// The skew of a separate audio file in the seconds that a paired load is given: the filter's setting
/// becomes their negative, in 100 ns units.
class ITimeSkewControl {
public:
    virtual ~ITimeSkewControl() = default;

    virtual Status SetTimeSkew(double seconds) = 0;
};

}  // namespace DirectShow
