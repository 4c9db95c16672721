#pragma once

#include <cstdint>

#include "decoders/graph/status.h"

namespace DirectShow {

/// A video decoder that can give its pictures as an encoder wants them: at the size to be coded, scaled as
/// each is converted (which costs far less than scaling the converted picture after it), and converted
/// exactly, so that the encoder's conversion back keeps their colours.
class IEncodingPictures {
public:
    virtual ~IEncodingPictures() = default;

    /// The pictures going out are `width` × `height`, upright. `kInvalidArgument` for a size that is not
    /// positive; the size changes only while the output is not connected (`kAlreadyConnected` otherwise),
    /// and the same size again is always accepted.
    virtual Status PrepareForEncoding(std::int32_t width, std::int32_t height) = 0;
};

}  // namespace DirectShow
