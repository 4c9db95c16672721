/*
 * Derives play-item numbers by walking the track rows from the first up to the wanted one, with
 * nothing cached. The numbers therefore shift when rows are reordered or when their sector or
 * entry counts change.
 */
#include "vcd/model/play_items.h"

#include "core/media/video_cd_sectors.h"
#include "model/project/svcd/svcd_editor.h"
#include "vcd/model/list_offsets.h"

namespace vcd_lists {

std::uint32_t FirstElementOf(const SVCDEditor& svcd, std::uint32_t pgc_index) {
    for (std::uint32_t t = 0; t < svcd.GetTrackCount(); ++t) {
        if (svcd.GetTrack(t).GetPGCRefNo() == pgc_index) return t;
    }
    return kNone;
}

// Items of 2 and 3 segments in rows 0 and 1 give row 2 the number 1005. The row count itself is a
// valid `element`, which SegmentCount uses.
std::uint32_t SegmentItemNumber(const SVCDEditor& svcd, std::uint32_t element) {
    std::uint32_t number = kFirstSegmentItem;
    for (std::uint32_t t = 0; t < element; ++t) {
        const SVCDTrackEditor item = svcd.GetTrack(t);
        if (item.GetIsSPItem()) number += VCDSegmentsFor(item.GetNoOfSectors());
    }
    return number;
}

// Behind one track of 4 entries, entry 2 of the next track is 100 + 4 + 2 = 106.
std::uint32_t EntryItemNumber(const SVCDEditor& svcd, std::uint32_t element, std::uint32_t k) {
    std::uint32_t number = kFirstEntryItem;
    for (std::uint32_t t = 0; t < element; ++t) {
        const SVCDTrackEditor track = svcd.GetTrack(t);
        if (!track.GetIsSPItem()) number += track.GetEPCount();
    }
    return number + k;
}

std::uint32_t TrackItemNumber(const SVCDEditor& svcd, std::uint32_t element) {
    return kFirstTrackItem + svcd.GetTrack(element).GetAVTrackNo();
}

std::uint32_t SegmentCount(const SVCDEditor& svcd) {
    return SegmentItemNumber(svcd, svcd.GetTrackCount()) - kFirstSegmentItem;
}

}  // namespace vcd_lists
