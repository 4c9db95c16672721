/*
 * Goes through the program chains of each title set, looks for media that lies on the edited disc,
 * and tells the layout about the file found there. Where CheckPGCPreservable agrees, the planned
 * VOB is marked and its cells are filled with VOBUs read from the stream's navigation map. The
 * cells must already have their IDs and play times, because the rebuild checks the map against
 * them. A mismatch throws and ends the walk, with the changes made so far left in the plan.
 */
#include "dvd/plan/edit_disc/preservation.h"

#include <cinttypes>
#include <optional>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/trace.h"
#include "dvd/plan/edit_disc/disc_streams.h"
#include "dvd/plan/edit_disc/preservation_check.h"
#include "dvd/plan/layout/video_ts_layout.h"
#include "dvd/plan/vobu/stream_checks.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/streams/mpeg/mpeg_map_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "sessions/segment_stream.h"

namespace {

void Require(bool consistent) {
    if (!consistent) throw EditDisc::errInconsistantDisc();
}

// The first stream of the first session that the program chain plays from the disc.
std::optional<BasicSessionFileMgr> FindMediaOnDisc(const PGCEditor& pgc, const std::string& disc_root) {
    for (const TrackEditor& track : pgc.GetTrackArray()) {
        for (const SegmentEditor& segment : track.GetSegmentArray()) {
            BasicSessionFileMgr media = OpenSegmentStream(pgc.GetZREditor(), segment);
            if (media.IsMissing() || !IsStreamOnDisc(media.GetStream(), disc_root)) continue;
            // Called for its effect on `media`: the segment may have chosen another stream of the
            // session, while the caller goes on to use the path and map of the selected one.
            media.GetStreamByIndex(0);
            return media;
        }
    }
    return std::nullopt;
}

// Puts the time stamps of a VOB's NAV packs back on the grid of its fields, which the 90 kHz clock misses.
class FieldGrid {
public:
    FieldGrid(std::uint32_t first_stamp, Ticks period) : first_stamp_(first_stamp), period_(period) {}

    // An NTSC field lasts 1501.5 units of the 90 kHz clock, so whole stamps lie 1501 or 1502
    // apart; both round to exactly one field. The arguments are Ticks, so that 32-bit stamps are
    // widened before they are subtracted and multiplied.
    Ticks Between(Ticks from_stamp, Ticks to_stamp) const {
        return RoundToNearestMultiple((to_stamp - from_stamp) * kTicksPer90kHz, period_);
    }
    // Only the distance from the first stamp is rounded, so rounding errors do not add up from one
    // VOBU to the next.
    Ticks TimeOf(Ticks stamp) const { return first_stamp_ * kTicksPer90kHz + Between(first_stamp_, stamp); }

private:
    Ticks first_stamp_;
    Ticks period_;
};

void DescribeVOBU(const Stream::EntryEditor& entry, const FieldGrid& grid, CVobuNode& vobu) {
    const std::uint32_t start = entry.GetVOBU_S_PTM();
    vobu.SetLBN(entry.GetVOBU_LBN());
    // The end address counts from the NAV pack at 0, so an address of 11 means 12 packs.
    vobu.SetPackCount(entry.GetVOBU_EA() + 1);
    vobu.SetStartTime(grid.TimeOf(start));
    vobu.SetPlayTime(grid.Between(start, entry.GetVOBU_E_PTM()));
    // A sequence end stamp that is not after the start means that the video does not end in this
    // VOBU. Otherwise the video may stop before the VOBU does, and gets its own play time below.
    vobu.SetSeqEnd(entry.GetVOBU_SE_PTM() > start);
    if (vobu.GetSeqEnd()) {
        vobu.SetVidPlayTime(grid.Between(start, entry.GetVOBU_SE_PTM()));
    } else if (entry.GetVOBU_1ST_REF_EA() != 0) {
        vobu.SetVidPlayTime(vobu.GetPlayTime());
    }
}

void TraceVOBU(const CVobuNode& vobu, Ticks cell_duration) {
    DebugPrintf(" vobuStartTime = %" PRId64 " vobuPlayTime = %" PRId64 " GetPlayTime = %" PRId64
                " cellDuration = %" PRId64 "\n",
                vobu.GetStartTime(), vobu.GetPlayTime(), vobu.GetPlayTime(), cell_duration);
}

// Of a slideshow only the last cell has to last as planned.
void RebuildVOBUs(CVNode& vob, const DVDStream& video, bool slideshow) {
    const Stream::EntryArray entries = video.Base().GetStreamFile().GetMPEGMap().GetEntryArray();
    // The first entry supplies the origin of the grid, so it has to exist before anything else is
    // read.
    Require(!entries.Empty());
    const bool ntsc = video.GetStreamInfo().GetTVSystem() == eVideoFormatType::NTSC;
    const FieldGrid grid(entries.Get(0).GetVOBU_S_PTM(), ntsc ? kNTSCFieldTicks : kPALFieldTicks);

    auto cell = vob.GetCells().begin();
    cell->SetStartTime(grid.TimeOf(entries.Get(0).GetVOBU_S_PTM()));
    Ticks cell_duration = 0;
    for (const Stream::EntryEditor& entry : entries) {
        if (entry.GetEntryType() != Stream::eEntryType::NavPack) continue;
        Require(HasVOBUTimes(entry));

        // A new cell ID closes the current cell. Its VOBUs must add up to exactly the planned
        // time: three of 0.5 s need a cell of 1.5 s. The sum then starts again for the next cell.
        if (entry.GetCellID() != cell->GetCellID()) {
            Require(slideshow || cell_duration == cell->GetPlayTime());
            ++cell;
            // The test for the end comes first, so that a map with more cells than the plan throws
            // before the iterator is dereferenced.
            Require(cell != vob.GetCells().end() && entry.GetCellID() == cell->GetCellID());
            cell->SetStartTime(grid.TimeOf(entry.GetVOBU_S_PTM()));
            cell_duration = 0;
        }
        CVobuNode& vobu = cell->AppendVOBU();
        DescribeVOBU(entry, grid, vobu);
        cell_duration += vobu.GetPlayTime();
        TraceVOBU(vobu, cell_duration);
    }
    // No change of ID follows the last cell, so its sum is checked here.
    Require(cell_duration == cell->GetPlayTime());
}

void PreserveVOB(const PGCNode& node, const DVDStream& video, bool slideshow) {
    // The chain of front() calls below needs at least one cell.
    Require(node.GetCellCount() > 0);
    CVNode& vob = node.GetPGNodes().front().GetCellRefs().front().GetCell().GetParent();
    // A second pass would append the same VOBUs to the cells again.
    if (vob.IsPreserved()) return;  // Equal titles share their VOB.

    vob.SetPreserved(true);
    RebuildVOBUs(vob, video, slideshow);
    RecordStreamAttributes(vob, false);
}

}  // namespace

void PreserveExistingTitles(CVolumePlan& plan, const std::string& target_disc_root) {
    if (target_disc_root.empty()) return;

    for (const CVTSNode& title_set : plan.GetVTSNodes()) {
        for (const PGCNode& node : title_set.GetTitle().GetNavNode().GetPGCNodes()) {
            const PGCEditor pgc = plan.GetZREditor().GetPGC(node.GetRef());
            const std::optional<BasicSessionFileMgr> media = FindMediaOnDisc(pgc, target_disc_root);
            // A chain that plays nothing from the disc leaves the layout untouched.
            if (!media) continue;

            TitleSetLayout& layout = plan.GetVIDEOTSLayout().GetOrAddVTS(title_set.GetName());
            // The file is reported even when the title turns out not to be preservable; the layout
            // is then told to discard it.
            layout.SetExistingFile(GetStreamPartPath(media->GetStream(), 1));
            const bool preservable = CheckPGCPreservable(pgc, target_disc_root);
            layout.SetDiscardExisting(!preservable);
            if (preservable) PreserveVOB(node, media->GetStream(), pgc.IsSlideshowPGC());
        }
    }
}
