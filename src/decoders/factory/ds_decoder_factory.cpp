#include "decoders/factory/ds_decoder_factory.h"

#include "core/errors/qk_x.h"
#include "decoders/factory/av_decoder_api.h"

std::unique_ptr<AVDecoderAPI> DSDecoderFactory::CreateDecoder() { ThrowUnimplemented("DirectShowDecoder"); }
