#pragma once

#include "decoders/factory/decoder_factory.h"

/// Makes the decoders that work over media graphs.
class DSDecoderFactory : public DecoderFactory {
public:
    std::unique_ptr<AVDecoderAPI> CreateDecoder() override;
};
