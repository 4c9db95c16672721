/*
 * Forwards to the registry's own Instance(), so callers share its object.
 */
#include "decoders/front/decoder_registry_access.h"

namespace DirectShowUtils {

CRadadDecoderRegistry& GetRadadDecoderRegistry() { return CRadadDecoderRegistry::Instance(); }

}  // namespace DirectShowUtils
