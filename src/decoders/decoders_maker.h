#pragma once

#include <functional>
#include <memory>

class CAVDecoders;

/// Makes the decoder set that one task works through. Every task of the engine that reads foreign media
/// takes its decoders from here, so that the host chooses them all in one place.
using DecodersMaker = std::function<std::unique_ptr<CAVDecoders>()>;

/// Installs the host's maker and returns the one it replaces. Without one, each set is the platform's
/// decoders over the registered decoder factories.
DecodersMaker SetDecodersMaker(DecodersMaker maker);

/// A new decoder set, from the host's maker. Throws `NoDecoder` when the maker makes none.
std::unique_ptr<CAVDecoders> MakeDecoders();
