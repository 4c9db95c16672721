/*
 * Turns a track's number, counted from 1, into its stream's number, counted from 0.
 */
#include "dvd/plan/blocks/planning_key.h"

#include "core/media/stream_kinds.h"

namespace {

std::uint32_t VariantOffset(EDecodeStreamType type) {
    switch (type) {
        case EDecodeStreamType::Wide: return 1;
        case EDecodeStreamType::Letterbox: return 2;
        default: return 0;
    }
}

}  // namespace

std::uint32_t PlanningKey::GetDecodeNumber() const {
    if (IsVideoKey(*this)) return 0;
    if (Stream::StreamFamily(format) != Stream::eStreamClassSPU) return trackNumber - 1;
    // Each track takes `decodeTypeCount` numbers in a row: track 2 with 3 displays starts at 3,
    // and its letterbox stream is 3 + 2 = 5.
    return (trackNumber - 1) * decodeTypeCount + VariantOffset(decodeType);
}

bool IsVideoKey(const PlanningKey& key) { return IsPictureClass(key.format); }
