#pragma once

#include "core/editors/editor_set.h"
#include "schema/stream/frame_cache_ref.h"

namespace Stream {

/// The frames of a stream that the project cache holds, by frame number.
class FrameCacheRefSet : public EditorSet<FrameCacheRefEditor> {
public:
    using EditorSet::EditorSet;

    static std::string MakeFrameCacheKey(std::uint32_t frame);

    bool HasFrameRef(std::uint32_t frame) const { return Has(MakeFrameCacheKey(frame)); }
    /// Invalid when the frame has none.
    FrameCacheRefEditor GetFrameRef(std::uint32_t frame) const { return Get(MakeFrameCacheKey(frame)); }
    FrameCacheRefEditor GetOrAddFrameRef(std::uint32_t frame) const {
        return GetOrAdd(MakeFrameCacheKey(frame));
    }
};

}  // namespace Stream
