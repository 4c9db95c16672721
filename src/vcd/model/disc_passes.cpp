// Planning the packs of every track, placing the tracks on the disc, and writing the volume.

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/vcd_messages.h"
#include "core/media/video_cd_sectors.h"
#include "core/util/tickler.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "dvd/mux/packs/svcd_pack_info.h"
#include "macros/transcoding/forced_transcode.h"
#include "macros/transcoding/title_film.h"
#include "macros/vcd/av_aligner.h"
#include "macros/vcd/slide_counts.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/svcd/svcd_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/session_file_io.h"
#include "vcd/model/csvcd_formatter.h"
#include "vcd/packs/segment_media.h"
#include "vcd/planning/au_planners.h"
#include "vcd/planning/pack_planner.h"
#include "vcd/volume/info_file_set.h"
#include "vcd/volume/svcd_track_pack_context.h"
#include "vcd/volume/svcd_volume_plan.h"

namespace {

constexpr std::uint32_t kSegment = kVCDSegmentSectors;
using video_cd::kPregap;
using video_cd::kVideoCDFrontMargin;
// The margin sectors before and after the packs of a Video CD's MPEG track; a Super Video CD's
// tracks are counted without them.
constexpr std::uint32_t kVideoCDTrackMargins = kVideoCDFrontMargin + video_cd::kVideoCDBackMargin;

/// The bit rate that the source of the program chain's motion video declares.
std::int64_t FirstVideoBitRate(const ZREditor& project, const PGCEditor& pgc) {
    const TrackEditor video = pgc.GetFirstVideoTrack();
    // A chain without video segments answers 0.
    if (!video.IsValid() || video.GetSegmentCount() == 0) return 0;
    const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project, video.GetSegment(0));
    return media->GetStream().GetStreamInfo().GetBitRate();
}

}  // namespace

std::int32_t CSVCDFormatter::PlanTracks(Tickler& tickler) {
    const SVCDEditor disc = project_.GetSVCD();
    const std::uint32_t count = disc.GetTrackCount();
    // All five lists get one slot per track before the loop starts. The planner fills slot i, and
    // the later passes read it by the same index, so the order of the description's tracks must
    // not change after this.
    entry_lists_.assign(count, {});
    scan_lists_.assign(count, {});
    pack_lists_.assign(count, {});
    index_lists_a_.assign(count, {});
    index_lists_b_.assign(count, {});

    // With no tracks the progress is still divided by one, not by zero.
    const std::vector<Tickler> steps = Divide(tickler, std::max<std::uint32_t>(count, 1));
    std::int32_t result = 0;
    std::uint32_t failures = 0;
    std::uint32_t marked = 0;
    std::string first_failed;  ///< The first title that failed, and its film.
    for (std::uint32_t i = 0; i < count; ++i) {
        const SVCDTrackEditor track = disc.GetTrack(i);
        // AddTracksForPGC stored the chain's position in the project's array, so no chain may be
        // added, removed or moved between the two passes.
        const PGCEditor pgc = project_.GetPGC(track.GetPGCRefNo());

        // Only a Video CD's high-resolution still has a second picture stream.
        const bool second_picture = !is_svcd_ && track.GetIsSPItem() && track.GetIsHighRes();
        const std::uint32_t videos =
            std::min<std::uint32_t>(pgc.GetTrackCount(ETrackType::Video), second_picture ? 2 : 1);
        // Stream type 1 is video and 2 is audio. The video entries come first, which is why the
        // audio planner below addresses its entries from `videos` on. The entries are appended, so
        // planning twice would double them.
        for (std::uint32_t j = 0; j < videos; ++j) track.AddAVTrack().SetTrackType(1);
        const std::uint32_t audio_streams = track.GetAudioDescription() != 0 ? AudioStreamCount(pgc) : 0;
        for (std::uint32_t j = 0; j < audio_streams; ++j) track.AddAVTrack().SetTrackType(2);

        AUListMap lists;
        std::uint32_t video_lists = 0;
        // A still takes one segment, picked by its stream number. A motion item goes this way too,
        // with number 0, while a slide show with sound takes several pictures and is planned like
        // a movie.
        const bool still = track.GetIsSPItem() && !track.GetIsSlideShow();
        for (std::uint32_t j = 0; j < videos; ++j) {
            const SVCDVideoAUPlanner planner(project_);
            const TrackEditor video = pgc.GetTrack(ETrackType::Video, j);
            if (still) {
                planner.PlanSegment(lists, video, video_lists, track.GetAVTrack(j), track.GetStreamNo());
            } else {
                // The count of slides that the sound covers, as in AddSegmentItems; 0 for movie
                // tracks.
                const std::uint32_t slides =
                    track.GetIsSlideShow() ? VCDMacroUtils::CountSlidesInAudioDuration(pgc) : 0;
                planner.PlanSegments(lists, video, video_lists, track.GetAVTrack(j), slides);
            }
        }
        std::uint32_t audio_lists = 0;
        for (std::uint32_t j = 0; j < audio_streams; ++j) {
            SVCDAudioPlanner(project_).PlanTrack(lists, pgc.GetTrack(ETrackType::Audio, j), audio_lists,
                                                 track.GetAVTrack(videos + j));
        }

        SVCDPackPlanner planner(
            track, lists,
            {pack_lists_[i], entry_lists_[i], scan_lists_[i], index_lists_a_[i], index_lists_b_[i]});
        // Motion menus, motion items and chains that are neither menu nor slide show get the
        // settings for moving pictures. They must be set before Plan runs.
        if (pgc.IsMotionMenuPGC() || track.GetIsMotionSPItem() ||
            (!pgc.IsMenuPGC() && !pgc.IsSlideshowPGC())) {
            planner.SetCompliance(disc.GetVCDCompliance());
            planner.SetVideoBitRate(FirstVideoBitRate(project_, pgc));
            planner.SetExtraVideoBuffer(AVAligner::FindBufferAllowance(project_, pgc));
        }
        result = planner.Plan(steps[i]);
        // A bit rate that is too high does not end the loop: the remaining tracks are planned as
        // well, so that one failed build can mark all the films that need it.
        if (result == msg::kVCDBitrateTooHigh.code) {
            // The mark makes the next build transcode the streams at a rate that fits, so it outlasts this
            // one, which fails.
            if (failures++ == 0) first_failed = ZevavMacroUtils::TitleAndFilm(project_, pgc);
            const LastingSessionWrites lasting;
            // Only films that could be marked are counted, so this may stay below the number of
            // failures, and the message promises a new encoding for no more than these.
            if (ZevavMacroUtils::ForceTranscodeOfFirstStreams(project_, pgc)) ++marked;
        }
        // Each pack fills one sector. The count excludes pregap and margins, and the playing time
        // in TRACKS.SVD is made from it.
        track.SetNoOfSectors(static_cast<std::uint32_t>(pack_lists_[i].size()));
    }
    if (failures > 0) {
        std::string detail = first_failed;
        // Three failures read as the first title's name followed by "and 2 more".
        if (failures > 1) detail += " and " + std::to_string(failures - 1) + " more";
        if (marked == 1) detail += "; the next build encodes the film again at a rate that fits";
        if (marked > 1)
            detail +=
                "; the next build encodes the " + std::to_string(marked) + " films again at a rate that fits";
        QK_X::Throw(msg::kVCDBitrateTooHigh, detail);
    }
    return result;
}

std::uint32_t CSVCDFormatter::GetTotalSectors() const {
    const SVCDEditor disc = project_.GetSVCD();
    // Before PlanTracks has run the pack lists are empty, so no track is counted and the answer is
    // the usual first segment's sector.
    const std::uint32_t count = std::min<std::uint32_t>(disc.GetTrackCount(), pack_lists_.size());
    // The sum is kept in 64 bits so that the check below can see a total that 32 bits would wrap.
    std::uint64_t total = video_cd::kUsualFirstSegment;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t packs = pack_lists_[i].size();
        if (disc.GetTrack(i).GetIsSPItem()) {
            // An item takes up whole segments: even a single pack costs a full one.
            total += std::uint64_t{VCDSegmentsFor(packs)} * kSegment;
        } else {
            total += packs + kPregap + (is_svcd_ ? 0 : kVideoCDTrackMargins);
        }
    }
    if (total > 0xFFFFFFFF)
        QK_X::Throw(msg::kInternalSoftwareError, "the disc has more sectors than it can address");
    return static_cast<std::uint32_t>(total);
}

std::size_t CSVCDFormatter::ScanPointCount() const {
    const SVCDEditor disc = project_.GetSVCD();
    const std::uint32_t count = std::min<std::uint32_t>(disc.GetTrackCount(), scan_lists_.size());
    std::size_t points = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Segment items are left out here just as in AssignSectors, so this count equals the
        // number of scan sectors collected there.
        if (!disc.GetTrack(i).GetIsSPItem()) points += scan_lists_[i].size();
    }
    return points;
}

void CSVCDFormatter::AssignSectors(Tickler& tickler) {
    const SVCDEditor disc = project_.GetSVCD();
    const std::uint32_t count = std::min<std::uint32_t>(disc.GetTrackCount(), pack_lists_.size());
    const std::uint32_t track_margins = is_svcd_ ? 0 : kVideoCDTrackMargins;
    // The first track's packs begin behind the whole segment area, its pregap and, on a Video CD,
    // the front margin. The first segment address and the number of segments must already be in
    // the description.
    const std::uint32_t first_start = disc.GetFirstSegmentAddress() + disc.GetMaxSegmentNumber() * kSegment +
                                      kPregap + (is_svcd_ ? 0 : kVideoCDFrontMargin);

    std::vector<std::uint32_t> scan_sectors;
    std::uint32_t start = first_start;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SVCDTrackEditor track = disc.GetTrack(i);
        // Items lie in the segment area, so they neither get a start sector here nor move the next
        // track.
        if (track.GetIsSPItem()) continue;
        track.SetStartSector(start);
        for (const std::uint32_t offset : scan_lists_[i]) scan_sectors.push_back(start + offset);

        // An entry point that the planner found no pack for keeps the place of the one before it, so that
        // it never points at the start of the disc.
        const std::uint32_t entries = track.GetEPCount();
        std::uint32_t previous = start;
        for (std::uint32_t k = 0; k < entries; ++k) {
            // With a start of 1000, planned offsets 0 and 300 and three entry points, the
            // addresses are 1000, 1300 and 1300.
            const std::uint32_t address = k < entry_lists_[i].size() ? start + entry_lists_[i][k] : previous;
            track.GetEP(k).SetSectorAddress(address);
            previous = address;
        }
        // From the first pack of one track to that of the next lie the packs, the back margin, the
        // next pregap and the next front margin; a Super Video CD has no margins.
        start += kPregap + track_margins + static_cast<std::uint32_t>(pack_lists_[i].size());
    }
    tickler.Tickle(0.5);
    // The information files are built after the loop, when the start sectors and entry addresses
    // are set and the scan sectors are complete.
    BuildInfoFiles(*plan_, scan_sectors);
    tickler.Tickle(1.0);
}

void CSVCDFormatter::WriteInformationFiles(Tickler& tickler) {
    // AssignSectors has to come first, since it builds what is written here.
    WriteInfoFiles(*plan_);
    tickler.Tickle(1.0);
}

void CSVCDFormatter::WriteTracks(Tickler& tickler) {
    const SVCDEditor disc = project_.GetSVCD();
    const std::uint32_t count = std::min<std::uint32_t>(disc.GetTrackCount(), pack_lists_.size());
    std::uint32_t total = 0;
    // The total of all packs is needed before the first file is written, as the measure for
    // progress over the whole disc.
    for (std::uint32_t i = 0; i < count; ++i) total += static_cast<std::uint32_t>(pack_lists_[i].size());

    std::uint32_t written = 0;
    std::uint32_t segment = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const SVCDTrackEditor track = disc.GetTrack(i);
        SVCDTrackPackContext context(*plan_, project_.GetPGC(track.GetPGCRefNo()), pack_lists_[i],
                                     index_lists_a_[i], index_lists_b_[i], track);
        const bool item = track.GetIsSPItem();
        // An item's file goes by its first segment number, an MPEG track's by its own track
        // number.
        context.WriteTrackFile(tickler, item ? segment : track.GetAVTrackNo(), total, written);
        // The number moves on by the segments used: after an item of two segments at 0, the next
        // one is 2. This has to match the rounding in GetTotalSectors.
        if (item) segment += VCDSegmentsFor(pack_lists_[i].size());
    }
}
