#pragma once

#include <cstdint>

#include "decoders/graph/status.h"

namespace DirectShow {

/// The DV decoder's picture size: the whole picture, or a half, a quarter or an eighth of each side.
class IIPDVDec {
public:
    enum Resolution : std::int32_t { kFull = 1000, kHalf = 1001, kQuarter = 1002, kDC = 1003 };

    virtual ~IIPDVDec() = default;

    virtual Status get_IPDisplay(std::int32_t& resolution) = 0;
    /// `kInvalidArgument` for a value that is none of the four. The size is that of the pictures going out,
    /// so it changes only while the output is not connected (`kAlreadyConnected` otherwise); the same size
    /// again is always accepted.
    virtual Status put_IPDisplay(std::int32_t resolution) = 0;
};

}  // namespace DirectShow
