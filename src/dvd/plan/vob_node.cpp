/*
 * Shifts a planned VOB on its clock and prepares its multiplexing: pack planners are made from the
 * access-unit lists, stream muxers from the pack lists. Both refuse a track type without a known
 * format or with a buffer size of 0.
 */
#include "dvd/plan/vob_node.h"

#include "core/errors/mux_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/mux/packs/pack_list_planner.h"
#include "dvd/mux/packs/stream_format.h"
#include "dvd/mux/scheduling/stream_muxer_table.h"
#include "dvd/plan/vobs_node.h"

namespace {

constexpr std::int32_t kRelaxedVideoBufferSize = 6 * kVideoBufferSize;

const StreamFormat& MultiplexableFormat(TrackType type) {
    const StreamFormat* format = FindStreamFormat(type);
    if (!format || format->buffer_size == 0) QK_X::Throw(msg::kIllegalStreamTypeInVOB);
    return *format;
}

}  // namespace

CVOBSNode& CVNode::GetVOBS() const { return GetParent().GetParent(); }

void CVNode::SetTimeOffset(Ticks offset) {
    // Only the difference is applied, so repeated calls do not add up: going from 0 to 900 moves
    // everything by 900, then going to 1000 moves it by 100.
    const Ticks shift = offset - time_offset_;
    time_offset_ = offset;
    for (CCellNode& cell : cells_) {
        cell.SetStartTime(cell.GetStartTime() + shift);
        for (CVobuNode& vobu : cell.GetVOBUs()) vobu.SetStartTime(vobu.GetStartTime() + shift);
    }
    for (AudioGap& gap : audio_gaps_) {
        gap.Gap1Start += shift;
        gap.Gap2Start += shift;
    }
}

void CVNode::CreatePackPlanners(std::map<TrackKey, ref_ptr<PackListPlanner>>& table) {
    if (preserved_) return;
    for (const auto& [key, list] : GetAULists()) {
        // Called only for its throw; the format itself is not needed here.
        MultiplexableFormat(key.type);
        table[key] = std::make_shared<PackListPlanner>(*this, *list, key.number);
    }
}

void CVNode::CreateStreamMuxers(StreamMuxerTable& table) {
    // Across a seamless join the decoder's buffers still hold the end of the VOB played before.
    const CBlockNode* joined = GetParent().GetBlockFlag() ? GetParent().GetPrecedingBlock() : nullptr;
    // The first VOB stands for the whole preceding block. The pointer is null when the join is not
    // seamless, or when there is no preceding block or it is empty.
    const CVNode* preceding = joined && !joined->GetVNodes().empty() ? &joined->GetVNodes().front() : nullptr;
    const bool relaxed = GetVOBS().GetAssetCompliance() == AssetComplianceLevel::Relaxed;

    for (auto& [key, packs] : GetPackLists()) {
        const std::int32_t standard_size = MultiplexableFormat(key.type).buffer_size;
        // The other streams keep their standard buffer even at the relaxed level.
        const bool enlarged = relaxed && key.type == TrackType::Video;
        table.Add(StreamMuxer(packs, preceding, enlarged ? kRelaxedVideoBufferSize : standard_size));
    }
}
