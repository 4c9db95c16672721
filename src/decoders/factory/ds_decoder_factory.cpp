/*
 * Gives each caller a new `DirectShowDecoder` of its own.
 */
#include "decoders/factory/ds_decoder_factory.h"

#include "decoders/directshow/directshow_decoder.h"

std::unique_ptr<AVDecoderAPI> DSDecoderFactory::CreateDecoder() {
    return std::make_unique<DirectShowDecoder>();
}
