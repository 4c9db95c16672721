/*
 * Turns the listed video of each VOB into VOBUs, cell by cell. One grouper serves a whole VOB,
 * because the time reached and the next GOP carry over from each cell to the one after. For every
 * cell it feeds GOPs, and fillers where video is absent, to the partitioner, then appends the
 * groups to the cell. Sequence ends are marked last, when all cells have their VOBUs, which
 * `VOBUIterator` demands.
 */
#include "dvd/plan/vobu/vobu_planner.h"

#include <algorithm>
#include <stdexcept>

#include "core/errors/mux_messages.h"
#include "dvd/mux/access_units/au_iterator.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vobs_node.h"
#include "dvd/plan/vobu/vobu_partitioner.h"
#include "dvd/plan/vobu_iterator.h"

namespace {

[[noreturn]] void Fail(const std::string& text) { QK_X::ThrowDVDErr(msg::kInconsistency, text); }

// In whole frames, and long enough to be a VOBU by itself.
Ticks LongestFiller(Ticks field_period) {
    // For NTSC 13 frames, about 0.43 s; for PAL 11 frames, 0.44 s. Both are over the 0.4 s that a
    // VOBU needs.
    return field_period == kNTSCFieldTicks ? 26 * kNTSCFieldTicks : 22 * kPALFieldTicks;
}

const VideoAUList& VideoOf(const CVNode& vob) {
    const VideoAUList* video = vob.GetAULists().FindVideo();
    if (!video) Fail("PGC " + VOBToPGCName(vob) + ".");
    return *video;
}

/// Hands the GOPs of a VOB out to its cells, which are to come in order.
class GOPGrouper {
public:
    explicit GOPGrouper(const CVNode& vob)
        : vob_(vob),
          longest_filler_(LongestFiller(VideoOf(vob).GetFieldPeriod())),
          partitioner_(vob.GetVOBS().GetAssetCompliance() == AssetComplianceLevel::LowRate),
          next_gop_(VideoOf(vob).Begin()) {
        // A VOB is timed from its first picture, which must not be shown before the first cell begins.
        if (GetGOPSpan(next_gop_).start < 0) {
            Fail("The cell starting at " + ToString(MakePGCTime(vob, 0)) + " begins in the middle of a GOP.");
        }
    }

    void GroupCellGOPs(CCellNode& cell) {
        const Ticks cell_end = cell.GetStopTime();
        // The first test catches a cell that the GOPs of the one before have already covered to
        // its end, the second a cell that would begin with a gap.
        if (time_ >= cell_end || NextVideoTime(cell_end) > time_)
            Fail("Video is required a the cell start " + ToString(CellToPGCTime(cell)) + ".");

        partitioner_.Reset(true, VobuPartitioner::Preference::LargeVOBUs);
        while (time_ < cell_end) {
            // The gap is cut off at the cell's end, but a GOP may run past it, and the next cell
            // is then grouped from there. In PAL a gap of 1 s becomes fillers of 0.44, 0.44 and
            // 0.12 s. The last is too short by itself, so the partitioner has to join it to what
            // comes before.
            const Ticks gap = NextVideoTime(cell_end) - time_;
            const bool has_video = gap <= 0;
            AddGOP(has_video ? ScanGOPSpan(next_gop_).length : std::min(gap, longest_filler_), has_video,
                   cell_end);
        }
        partitioner_.Freeze();
        AppendVOBUs(cell);
    }

private:
    Ticks NextVideoTime(Ticks cell_end) const {
        return next_gop_.AtEnd() ? cell_end : std::min(GetGOPSpan(next_gop_).start, cell_end);
    }

    void AddGOP(Ticks length, bool has_video, Ticks cell_end) {
        try {
            partitioner_.AddGOP(time_, length, has_video, time_ + length >= cell_end);
        } catch (const std::runtime_error& error) {
            // `time_` moves on only after the GOP is accepted, so the message gives the start of
            // the one that failed.
            Fail("GOP grouper error at " + ToString(MakePGCTime(vob_, time_)) + " : " + error.what());
        }
        time_ += length;
    }

    void AppendVOBUs(CCellNode& cell) const {
        // A failed `Freeze` shows only in this count; the list would still hold single GOPs.
        if (partitioner_.GetVOBUCount() == 0) {
            Fail("The GOP structure in the cell starting at " + ToString(CellToPGCTime(cell)) +
                 " could not be broken into VOBUs.");
        }
        for (const GOPInfo& group : partitioner_.GetGOPList()) {
            CVobuNode& vobu = cell.AppendVOBU();
            vobu.SetStartTime(group.time);
            vobu.SetPlayTime(group.duration);
            vobu.SetVidPlayTime(group.video_duration);
            vobu.SetUOPMask(cell.GetUOPMask());
        }
    }

    const CVNode& vob_;
    const Ticks longest_filler_;
    VobuPartitioner partitioner_;
    AUIterator next_gop_;
    Ticks time_ = 0;  ///< Where what has been grouped ends.
};

// Video that is followed by a stretch without any ends with a sequence end code.
void MarkSequenceEnds(CVNode& vob) {
    for (VOBUIterator next(vob); !next.AtEnd();) {
        CVobuNode& vobu = *next;
        // Stepping on first lets the next VOBU be examined while this one is marked. The last VOBU
        // of the VOB has none after it, and is marked only if its video stops before its play time
        // does.
        ++next;
        const bool pause_follows = !next.AtEnd() && next->GetVidPlayTime() == 0;
        vobu.SetSeqEnd(vobu.GetVidPlayTime() > 0 &&
                       (vobu.GetVidPlayTime() < vobu.GetPlayTime() || pause_follows));
    }
}

}  // namespace

void VobuPlanner(CVOBSNode& vobs) {
    for (CVNode* vob : vobs.ListVNodes()) {
        if (vob->IsPreserved() || vob->GetCells().empty()) continue;
        GOPGrouper grouper(*vob);
        for (CCellNode& cell : vob->GetCells()) grouper.GroupCellGOPs(cell);
        MarkSequenceEnds(*vob);
    }
}
