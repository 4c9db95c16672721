/*
 * Finds the track whose file name is asked for by rebuilding the names in disc order, and hands
 * its packs and index lists to a new pack context. Segment items are named by the segment they
 * start at, so the loop keeps a running segment count; other tracks are named by their track
 * number.
 */
#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/path_strings.h"
#include "dvd/mux/packs/svcd_pack_info.h"
#include "model/project/svcd/svcd_editor.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/volume/svcd_track_pack_context.h"
#include "vcd/volume/svcd_volume_plan.h"

ref_ptr<SVCDTrackPackContext> CSVCDFormatter::OpenTrackStream(const std::string& file_name) {
    const SVCDEditor disc = project_.GetSVCD();
    const std::uint32_t tracks = std::min<std::uint32_t>(disc.GetTrackCount(), pack_lists_.size());
    std::uint32_t segment = 0;
    for (std::uint32_t i = 0; i < tracks; ++i) {
        const SVCDTrackEditor track = disc.GetTrack(i);
        const bool item = track.GetIsSPItem();
        const std::string name =
            item ? plan_->GetSegmentItemName(segment) : plan_->GetSequenceTrackName(track.GetAVTrackNo());
        if (name == file_name) {
            return std::make_shared<SVCDTrackPackContext>(*plan_, project_.GetPGC(track.GetPGCRefNo()),
                                                          pack_lists_[i], index_lists_a_[i],
                                                          index_lists_b_[i], track);
        }
        // Counted after the comparison, so an item is named by its own first segment: behind one
        // item of 3 segments the next is named by segment 3.
        if (item) {
            const auto packs = static_cast<std::uint32_t>(pack_lists_[i].size());
            segment += VCDSegmentsFor(packs);
        }
    }
    QK_X::Throw(msg::kInternalSoftwareError, "no track of the disc is called " + file_name);
}
