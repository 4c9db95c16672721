#pragma once

#include "decoders/graph/utils/decoder_registry.h"

namespace DirectShowUtils {

/// The process's record of the Radad decoder's settings, made on the first call; a failed first making is
/// thrown, and the next call makes it afresh.
CRadadDecoderRegistry& GetRadadDecoderRegistry();

}  // namespace DirectShowUtils
