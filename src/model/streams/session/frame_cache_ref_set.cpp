/*
 * Builds the key that all three frame lookups use: frame 12 gives "FRAME_12".
 */
#include "model/streams/session/frame_cache_ref_set.h"

#include "core/editors/editor_prototype.h"

namespace Stream {

const EditorPrototypes<FrameCacheRefSet> kPrototypes;

std::string FrameCacheRefSet::MakeFrameCacheKey(std::uint32_t frame) {
    return "FRAME_" + std::to_string(frame);
}

}  // namespace Stream
