/*
 * Turns one cell of a program chain into a play item for the simulated player. QueueCell first
 * locates the cell in the volume plan and on the play list's clock, then adds video, audio,
 * subpicture and highlight to the same item, and finally hands it to the player. The steps share a
 * CellContext, and video must come first because the subpicture choice reads the aspect ratio that
 * the video step finds. Video and audio take one segment each, while subpictures and highlights
 * take each segment that starts within the cell. The player's position reports go back to the
 * current CPlayerState.
 */
#include "preview/playlist/pgc_sim_player.h"

#include <algorithm>
#include <sstream>

#include "core/editors/tree_holder.h"
#include "core/errors/qk_x.h"
#include "core/media/stream_kinds.h"
#include "core/util/clock_ticks.h"
#include "core/util/fuzzy_time.h"
#include "dvd/mux/writers/highlight_builder.h"
#include "dvd/plan/cell_node.h"
#include "dvd/plan/vob_node.h"
#include "dvd/plan/vobs_node.h"
#include "dvd/plan/volume_plan.h"
#include "macros/menus/compiler/menu_compiler.h"
#include "macros/navigation/jump_targets.h"
#include "macros/pgc/pgc_video.h"
#include "model/menus/model/color_info_editor.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/streams/highlight/hli_color_editor.h"
#include "model/streams/highlight/hli_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "preview/navigation/navigation_data.h"
#include "preview/navigation/navigation_lookups.h"
#include "preview/navigation/navigation_trace.h"
#include "preview/navigation/player_state.h"
#include "preview/navigation/registers.h"
#include "preview/players/sim_player.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/dvd_stream.h"
#include "sessions/pgc_stream_info.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "transcode/policy/transcode_state.h"

namespace {

// A double, so that dividing ticks by it keeps the fraction of a second.
constexpr double kClock = kTicksPerSecond;
/// Half a field of 59.94 Hz video: segment times within it of a cell's edge count as at it.
constexpr double kSegmentTolerance = 1.001 / 120;
// On DVD a still time of 255 holds the picture until the viewer or a command moves on.
constexpr std::uint32_t kInfiniteStill = 255;

double Seconds(Ticks ticks) { return static_cast<double>(ticks) / kClock; }

// The comparison is strict: a segment that ends exactly at `vob_time` has nothing left to play and
// is passed over. The segment found may also start later than `vob_time`; SegmentWindow then turns
// the gap into a lead-in. The pointer is into the track's own list, which BreaksBeforeCellEnd
// relies on.
const CESSegment* FirstSegmentEndingAfter(const CESTrack& track, Ticks vob_time) {
    for (const CESSegment& segment : track.segments) {
        if (segment.VOBOffset + segment.duration > vob_time) return &segment;
    }
    return nullptr;
}

/// Whether the track goes on, before the cell's end, somewhere else than straight after `segment`.
bool BreaksBeforeCellEnd(const CESTrack& track, const CESSegment& segment, const CCellNode& cell) {
    // Matched by address, so `segment` must be the track's own element; a copy would not be found
    // and would count as no break.
    const auto it = std::find_if(track.segments.begin(), track.segments.end(),
                                 [&](const CESSegment& s) { return &s == &segment; });
    if (it == track.segments.end() || std::next(it) == track.segments.end()) return false;
    const CESSegment& next = *std::next(it);
    // With a segment from 0 to 10 s and a cell that stops at 20 s, a next segment at 10 s is no
    // break, one at 12 s is, and one at 25 s is not, since it lies beyond the cell.
    return next.VOBOffset < cell.GetStopTime() && next.VOBOffset != segment.VOBOffset + segment.duration;
}

/// Runs one step of the play list; a failure is told and leaves the item as far as it got.
template <typename Step>
void Guarded(const char* failure_line, Step&& step) {
    // An exception that is not derived from std::exception passes through and leaves QueueCell
    // before the item is queued.
    try {
        step();
    } catch (const std::exception&) {
        NavigationTrace(failure_line);
    }
}

// True only for a motion menu that repeats from its very beginning: a loop point other than 0, or
// a loop count of 0 or more, makes it false. QueueVideo hands the result on as the loop flag of
// the recorded video.
bool IsMotionLoop(const PGCEditor& pgc) {
    if (!pgc.IsMenuPGC()) return false;
    const MenuCore::MenuEditor menu = MenuCoreMacros::GetMenuForPGC(pgc);
    return menu.IsValid() && menu.GetVorodo_PersistanceTime() > 0 && menu.GetVorodo_LoopPoint() == 0 &&
           menu.GetVorodo_LoopCount() < 0 && pgc.IsMotionMenuPGC();
}

/// The segments of a subpicture or highlight track that lie within the cell's window of the VOB.
template <typename Each>
void ForSegmentsInCell(const CESTrack& track, Ticks vob_time, Ticks cell_end, double cell_start_seconds,
                       Each&& each) {
    // The tolerance is about 8.3 ms, so a segment that starts 5 ms before the cell's end counts as
    // starting at the end and is left to the next cell.
    const FuzzyTime window_start{Seconds(vob_time), kSegmentTolerance};
    const FuzzyTime window_end{Seconds(cell_end), kSegmentTolerance};
    for (const CESSegment& segment : track.segments) {
        const FuzzyTime offset{Seconds(segment.VOBOffset), kSegmentTolerance};
        // Stopping here relies on the segments being in rising order of VOBOffset.
        if (offset >= window_end) break;
        // A segment is chosen by where it starts: one that began before the window is skipped even
        // if it runs on into it.
        if (offset < window_start) continue;
        // A segment at 12 s in a VOB entered at 10 s, in a cell that starts at 30 s on the play
        // list's clock, starts at 32 s. The maximum with 0 is for a segment that the tolerance let
        // in slightly early; it starts with the cell, not before it.
        const double start = cell_start_seconds + Seconds(std::max<Ticks>(0, segment.VOBOffset - vob_time));
        // The end follows from the segment's full duration and is not cut at the cell's end.
        each(segment, start, start + Seconds(segment.duration));
    }
}

/// The four values as a subpicture unit's command packs them, the background's in the low four bits.
std::uint16_t Nibbles(const Stream::PixelValues& values) {
    // Values 1, 2, 3 and 4 for back, pat, e1 and e2 give 0x4321. The masks keep a larger value
    // from spilling into its neighbour's bits.
    return static_cast<std::uint16_t>((values.back & 15) | (values.pat & 15) << 4 | (values.e1 & 15) << 8 |
                                      (values.e2 & 15) << 12);
}

}  // namespace

// Translates a place in the VOB into a range of the segment's own media, in seconds. Take a
// segment at 10 s in the VOB, 5 s long, whose media starts at 3 s: entered at 12 s, it plays from
// 5 s. With `max_duration` 4 s the end is 8 s, as 3 s of the segment are left; with `clamp` set
// that limit is not applied and the end is 9 s.
SegmentRange SegmentWindow(Ticks vob_time, const CESSegment& segment, double max_duration, bool clamp) {
    SegmentRange range;
    Ticks d = vob_time - segment.VOBOffset;
    // The segment starts only after `vob_time`: the gap becomes the lead-in, and the media plays
    // from the segment's first tick.
    if (d < 0) {
        range.lead_in = Seconds(-d);
        d = 0;
    }
    range.start = Seconds(segment.startTime + d);
    range.end = clamp ? range.start + max_duration
                      : range.start + std::min(max_duration, Seconds(segment.duration - d));
    return range;
}

// Describes a stretch of one file by whole access units, for a player that reads byte ranges. It
// moves the session's current unit, so a caller cannot count on the place it had before.
// `byte_end` is exclusive.
void PieceFromAccessUnits(BasicSessionFileMgr& session, double start, double end, StreamPieces& pieces) {
    const DVDStream& stream = session.GetStream();
    const std::string path = stream.GetFilePath();
    session.LocateAU(start);
    const AUInfo* unit = session.GetAU();
    if (!unit) QK_X::ThrowDVDErr(-1, "No access unit at the piece's start");
    const std::int64_t byte_start = static_cast<std::int64_t>(unit->filePosition);
    const double e = end == 0.0 ? stream.Duration() - start : end;
    session.LocateAU(e);
    unit = session.GetAU();
    std::int64_t byte_end = unit ? static_cast<std::int64_t>(unit->filePosition) : byte_start;
    // Takes in only units that end by `e`. A unit from 96 to 128 ms with `e` at 100 ms stays out,
    // so the range ends at that unit's first byte.
    while (unit && unit->startTime + unit->duration <= e) {
        byte_end = static_cast<std::int64_t>(unit->filePosition + unit->size);
        if (!session.IncrementAU()) break;
        // The pointer must be fetched again after each step, since it is what the loop tests next.
        unit = session.GetAU();
    }
    pieces.emplace_back(path, start, e, stream.ClassType(), byte_start, byte_end, false);
}

// Gives one piece for each file part that the stream lists for the range. The pieces differ in
// name and byte bounds, while each carries the same `start` and `end` times.
void PiecesFromFileParts(const BasicSessionFileMgr& session, double start, double end, StreamPieces& pieces) {
    const DVDStream& stream = session.GetStream();
    multi_rt_stream parts;
    stream.AppendToMultiStream(parts, start, end);
    for (const multi_rt_stream::part& part : parts.parts())
        pieces.emplace_back(part.name, start, end, stream.ClassType(), part.start, part.end, false);
}

// `player` must not be null and must outlive this object, as the destructor still calls it.
CPGCSimPlayer::CPGCSimPlayer(SimPlayer* player) : CPGCPlayer(player), sim_player_(player) {
    sim_player_->SetPositionCallback(
        [](std::int64_t position, void* /*context*/) {
            // Reports that arrive while there is no current machine are dropped.
            if (CPlayerState* machine = CPlayerState::Current()) {
                // The position is passed on as two halves, low word first: 0x100000002 becomes 2
                // and 1. Going through an unsigned type keeps the shift free of sign extension.
                const auto ticks = static_cast<std::uint64_t>(position);
                machine->SetPlayPosition(0, static_cast<std::uint32_t>(ticks),
                                         static_cast<std::uint32_t>(ticks >> 32));
            }
        },
        this);
}

// Detaches the callback, so that the player, which lives on, no longer holds a pointer to this
// object.
CPGCSimPlayer::~CPGCSimPlayer() { sim_player_->SetPositionCallback(nullptr, nullptr); }

// What the track steps share while one cell is being queued. Most members are references into the
// plan, the project and the caller's variables, so a context must not be kept beyond the QueueCell
// call that made it. It is built by position in LocateCell; a change in the order of the members
// has to be made there too.
struct CPGCSimPlayer::CellContext {
    PGCCellRecord& record;
    const C_PBI& cell;
    CVolumePlan& plan;
    const CCellNode& node;
    const ZREditor& project;
    const std::deque<CESTrack>& tracks;
    std::int32_t domain;
    Ticks vob_time;    ///< Where the cell starts to play in its VOB.
    double start;      ///< On the play list's clock, in seconds.
    double end;        ///< On the play list's clock, in seconds.
    double remaining;  ///< From `start` to `end`.
    SimCellPlayInfo item;
    bool& stop;               ///< Some track goes on elsewhere than after the cell.
    bool wide_media = false;  ///< The video's stream is 16:9.
};

// Builds the item for the cell `record.cn` and queues it. `start_offset`, in ticks, enters the
// cell part of the way in, and `elapsed` is moved on to the cell's end, ready for the next call. A
// failing track costs the item that track's remaining pieces only; a failure in locating the cell
// or in the angle check leaves the method, and nothing is queued.
void CPGCSimPlayer::QueueCell(PGCCellRecord& record, std::uint8_t angle_count, std::uint64_t start_offset,
                              double& elapsed, bool& stop) {
    const C_PBI& cell = record.pgc->GetCell(record.cn);
    if (cell.category.command_number != 0) record.flags |= PGCCellRecord::kHasCellCommand;
    CellContext context = LocateCell(record, start_offset, elapsed, stop);
    // Cleared for each cell, because a cell with neither video nor a menu subpicture sets neither
    // value and would otherwise keep those of the cell before.
    pgc_name_.clear();
    wide_ = 0;
    if (cell.category.block_mode == BlockMode::First) CheckAngleBlock(record, angle_count);

    // Goes first: it sets `wide_media`, which the subpicture step uses to choose among the
    // variants of a stream.
    Guarded("Error in project's video track", [&] { QueueVideo(context); });
    Guarded("Error in project's audio track", [&] { QueueAudio(context); });
    Guarded("Error in project's subpicture track", [&] { QueueSubpicture(context); });
    Guarded("Error in project's highlight information track", [&] { QueueHighlight(context); });

    // `stop` is set but never cleared here, so a true value brought in by the caller marks this
    // cell as well.
    if (stop) record.flags |= PGCCellRecord::kNotContiguous;
    sim_player_->QueueItem(context.item);
}

// Finds the cell's node in the plan through its VOB and cell ids, and works out its times. A
// current CPlayerState is required, for it supplies the plan, the domain and the title set.
CPGCSimPlayer::CellContext CPGCSimPlayer::LocateCell(PGCCellRecord& record, std::uint64_t start_offset,
                                                     double& elapsed, bool& stop) {
    const CProgramChainData& pgc = *record.pgc;
    const C_PBI& cell = pgc.GetCell(record.cn);
    // Cell numbers count from 1, the position table from 0.
    const C_POSI& position = pgc.Record().cell_positions->at(record.cn - 1);
    CPlayerState& machine = *CPlayerState::Current();

    SimCellPlayInfo item;
    item.vob_id = position.C_VOB_IDN;
    item.cell_id = position.C_IDN;
    item.on_cell_start = &CPGCPlayer::OnCellToPlay;
    item.on_cell_complete = &CPGCPlayer::OnCellComplete;
    // The item keeps the record's address for the cell callbacks, so the record must stay alive
    // and in place for as long as the player may call them.
    item.context = &record;
    item.SetStillTime(cell.category.still_time);
    const double start_seconds = static_cast<double>(start_offset) / kClock;
    item.SetStartOffset(start_seconds);

    CVolumePlan& plan = *machine.GetNavigationData()->GetPlan();
    // An action domain of 1 stands for the domain that the machine is in now. Below, a domain that
    // is neither a title set's menu nor its titles is looked up in the VMG's menu.
    const std::int32_t domain = record.action.domain == 1 ? machine.GetDomain() : record.action.domain;
    // The player knows a title set by its number on the disc, which follows the files' order, not the
    // order of the titles in which the plan holds the title sets.
    const CVOBSNode& vobs =
        domain == CPlayerState::kVTSM_DOM ? plan.GetLayoutVTSIndex(machine.GetVTSN()).GetMenu().GetVOBS()
        : domain == CPlayerState::kTT_DOM ? plan.GetLayoutVTSIndex(machine.GetVTSN()).GetTitle().GetVOBS()
                                          : plan.GetVMGNode().GetMenu().GetVOBS();
    const CCellNode& node = vobs.FindCell(item.vob_id, item.cell_id);
    const CESPlan& es_plan = *node.GetParent().GetESPlanPt();

    // With 20 s elapsed, an offset of 3 s and a play time of 10 s, the cell runs from 23 to 30 s
    // and 7 s remain. The part skipped still counts on the clock, so the next cell starts at 30 s
    // whatever the offset.
    const double cell_start = elapsed + start_seconds;
    const double cell_end = elapsed + Seconds(node.GetPlayTime());
    item.SetTimes(cell_start, cell_end);
    elapsed = cell_end;
    return {record,
            cell,
            plan,
            node,
            *es_plan.GetZREditor(),
            es_plan.GetTracks(),
            domain,
            node.GetStartTime() + static_cast<Ticks>(start_offset),
            cell_start,
            cell_end,
            cell_end - cell_start,
            std::move(item),
            stop};
}

// Counts the cells from the block's first to the one marked last, or to the chain's end if none
// is. Cells 4, 5 and 6, with 6 marked last, give 3, and any other `angle_count` throws. It must be
// called with the record on the block's first cell.
void CPGCSimPlayer::CheckAngleBlock(const PGCCellRecord& record, std::uint8_t angle_count) {
    const CProgramChainData& pgc = *record.pgc;
    std::uint8_t count = 0;
    for (std::uint8_t c = record.cn; c <= pgc.GetCellCount(); ++c) {
        ++count;
        if (pgc.GetCell(c).category.block_mode == BlockMode::Last) break;
    }
    if (count != angle_count)
        throw nav_look_up_error(
            "The cell count in the angle block does not match the number of angles in the title");
}

// Queues the one segment that plays at the cell's entry point, from one of four sources: a
// timeline, a slideshow, a menu drawn by the compiler, or a recorded stream. A track that jumps
// elsewhere within the cell is reported through `stop`. Without a picture track or a segment left
// to play, the item gets no video.
void CPGCSimPlayer::QueueVideo(CellContext& context) {
    const auto track =
        std::ranges::find_if(context.tracks, [](const CESTrack& t) { return IsPictureClass(t.format); });
    if (track == context.tracks.end()) return;
    const CESSegment* segment = FirstSegmentEndingAfter(*track, context.vob_time);
    if (!segment) return;
    const SFEditor sf = context.project.GetSF(segment->SFRef);
    const PGCEditor project_pgc = context.project.GetPGC(segment->pgcRef);
    pgc_name_ = project_pgc.Name();
    wide_ = Deduva::IsAspecRatio_4x3(project_pgc) ? 0 : 1;
    // Slideshow and timeline pictures are composed for the cell's remaining time, so the segment's
    // own length does not limit them: with 4 s of segment left and 10 s of cell, the range is 10 s
    // long.
    const bool generated = project_pgc.IsSlideshowPGC() || project_pgc.IsTimelinePGC();
    const SegmentRange range = SegmentWindow(context.vob_time, *segment, context.remaining, generated);
    SimCellPlayInfo& item = context.item;
    item.SetVideoLeadIn(range.lead_in);
    const eVideoFormatType format =
        PGCStreamInfo::IsNTSC(project_pgc) ? eVideoFormatType::NTSC : eVideoFormatType::PAL;

    // A compiled menu with motion preview plays its recorded stream in a loop instead of being
    // drawn. Its infinite still replaces the still time that LocateCell took from the cell.
    bool compiled_motion = false;
    if (sf.GetIsMenu()) {
        const MenuCore::MenuEditor menu = sf.GetMenuEditor();
        if (menu.GetMotionPreview() && menu.GetIsCompiled()) {
            compiled_motion = true;
            item.SetStillTime(kInfiniteStill);
        }
    }
    const std::int32_t cn = context.record.cn;
    // A chain that is both a timeline and a slideshow is treated as a slideshow.
    if (project_pgc.IsTimelinePGC() && !project_pgc.IsSlideshowPGC()) {
        item.AddTimelinePiece(
            Compositor::TimelinePreviewCompiler(project_pgc, cn, context.start, context.end), range.start,
            range.end);
        item.SetVideoFormat(format);
    } else if (project_pgc.IsSlideshowPGC()) {
        item.AddSlideshowPiece(PreviewCompiler::SlideshowCompiler(project_pgc, cn, context.start, context.end,
                                                                  context.cell.category.playback_mode),
                               range.start, range.end);
        item.SetVideoFormat(format);
    } else if (sf.GetIsMenu() && !compiled_motion) {
        item.AddMenuVideoPiece(Deduva::MenuCompiler(project_pgc, sf.GetMenuEditor()), range.start, range.end);
    } else {
        QueueRecordedVideo(context, *segment, range, IsMotionLoop(project_pgc) || compiled_motion);
    }
    if (BreaksBeforeCellEnd(*track, *segment, context.node)) context.stop = true;
}

// Queues video that exists as a stream. The loop flag travels only with a piece that is handed
// over as a session; pieces cut into file parts carry none.
void CPGCSimPlayer::QueueRecordedVideo(CellContext& context, const CESSegment& segment,
                                       const SegmentRange& range, bool loop) {
    // A still plays from the picture that it was made from, where the project still has it.
    BasicSessionFileMgr session(context.project, segment.SFRef, segment.StreamID);
    std::uint32_t stream_id = segment.StreamID;
    if (Stream::StreamFamily(session.GetStreamType()) == Stream::eStreamClassStill) {
        if (const auto source = TranscodeUtilities::FindUntranscodedStream(
                context.project, {segment.SFRef, segment.StreamID})) {
            session = BasicSessionFileMgr(context.project, source->sf_name, source->stream_id);
            // The id has to change along with the session, as it names a stream within that
            // session file.
            stream_id = source->stream_id;
        }
    }
    session.SetStream(stream_id, false, false);
    // Taken only after the session has its final value, since the assignment above may have
    // replaced the one it belongs to.
    const DVDStream& stream = session.GetStream();
    SimCellPlayInfo& item = context.item;
    // A player that accepts streams, as WinSimPlayer does, gets the session itself, and so does a
    // stream with no file path, which could not be named as a file. Other players get byte ranges
    // of files.
    if (stream.GetFilePath().empty() || sim_player_->AcceptsStreams()) {
        item.AddVideoPiece(stream.GetFilePath(), range.start, range.end, Stream::eStreamClassMPEGVideo,
                           &session, loop);
    } else {
        StreamPieces pieces;
        PiecesFromFileParts(session, range.start, range.end, pieces);
        item.AppendVideoPieces(pieces);
    }
    const Stream::StreamInfoEditor info = stream.GetStreamInfo();
    item.SetVideoFormat(info.GetTVSystem());
    // Read from the stream actually queued, which for a still may be its source picture. Generated
    // and compiler-drawn video never comes here, so the flag stays false for it.
    context.wide_media = info.GetAspectRatio() == eAspectRatioType::Wide;
}

void CPGCSimPlayer::QueueAudio(CellContext& context) {
    // A title plays the audio track that SPRM1 selects; a menu its first.
    const bool title = context.domain == CPlayerState::kTT_DOM;
    // The register counts from 0 and the tracks from 1: a value of 0 selects track 1. In a title,
    // a value that matches no track leaves the cell without sound.
    const std::uint16_t selected = CSystemParameters::Instance().AudioStream();
    const auto track = std::ranges::find_if(context.tracks, [&](const CESTrack& t) {
        return Stream::StreamFamily(t.format) == Stream::eStreamClassAudio &&
               (!title || t.trackNumber == selected + 1);
    });
    if (track == context.tracks.end()) return;
    const CESSegment* segment = FirstSegmentEndingAfter(*track, context.vob_time);
    if (!segment) return;
    const SegmentRange range = SegmentWindow(context.vob_time, *segment, context.remaining, false);
    SimCellPlayInfo& item = context.item;
    item.SetAudioLeadIn(range.lead_in);
    BasicSessionFileMgr session(context.project, segment->SFRef, segment->StreamID);
    session.SetStream(segment->StreamID, false, false);
    const DVDStream& stream = session.GetStream();
    if (stream.GetFilePath().empty() || sim_player_->AcceptsStreams()) {
        item.AddAudioPiece(stream.GetFilePath(), range.start, range.end, stream.ClassType());
    } else {
        StreamPieces pieces;
        PieceFromAccessUnits(session, range.start, range.end, pieces);
        const Stream::eStreamClassType type = stream.ClassType();
        // A byte range of plain samples does not tell its own layout, so the channel count, sample
        // size and rate go along with the pieces.
        if (type == Stream::eStreamClassAudioPCM || type == Stream::eStreamClassAudioAIFF) {
            const Stream::StreamInfoEditor info = stream.GetStreamInfo();
            item.SetAudioFormat(info.GetNumChannels(), info.GetSampleSize(), info.GetSampleRate(), pieces);
        } else {
            item.AppendAudioPieces(pieces);
        }
    }
    // Reached only once an audio piece has been added; the early returns above leave the player's
    // setting as it was.
    sim_player_->SetAudioEnabled(true);
    if (BreaksBeforeCellEnd(*track, *segment, context.node)) context.stop = true;
}

// Adds each segment of the chosen track that starts within the cell, with times on the play list's
// clock. A menu's segments are drawn by the menu compiler, others are read through a session.
void CPGCSimPlayer::QueueSubpicture(CellContext& context) {
    const CESTrack* chosen = ChosenSubpictureTrack(context);
    if (!chosen || chosen->segments.empty()) return;
    std::string session_name;
    std::unique_ptr<BasicSessionFileMgr> session;
    ForSegmentsInCell(*chosen, context.vob_time, context.node.GetStopTime(), context.start,
                      [&](const CESSegment& segment, double start, double end) {
                          const SFEditor sf = context.project.GetSF(segment.SFRef);
                          // Neighbouring segments from the same session file share one open
                          // session. For a menu the pointer stays null, and the same GetIsMenu
                          // test below keeps it from being used.
                          if (segment.SFRef != session_name) {
                              session_name = segment.SFRef;
                              session.reset();
                              if (!sf.GetIsMenu())
                                  session =
                                      std::make_unique<BasicSessionFileMgr>(context.project, session_name, 0);
                          }
                          if (sf.GetIsMenu()) {
                              QueueMenuSubpicture(context, segment, sf, start, end);
                          } else {
                              // Needed for each segment, because the shared session may still be
                              // set to the stream of the one before.
                              session->SetStream(segment.StreamID, false, false);
                              context.item.AddSubpicturePiece(*session, start, end);
                          }
                      });
}

const CESTrack* CPGCSimPlayer::ChosenSubpictureTrack(const CellContext& context) {
    // A title shows the stream that SPRM2 selects, and of a wide picture the variant that the display mode
    // asks for; a menu its first stream.
    const CSystemParameters& sprm = CSystemParameters::Instance();
    const std::uint32_t wanted = context.domain == CPlayerState::kTT_DOM ? sprm.SubpictureStream() + 1 : 1;
    const std::uint16_t display = sprm.DisplayMode();
    // Display mode 1 asks for variant 0, mode 2 for variant 2, and any other for variant 1.
    const std::int32_t variant = display == 1 ? 0 : display == 2 ? 2 : 1;
    const CESTrack* chosen = nullptr;
    for (const CESTrack& t : context.tracks) {
        if (Stream::StreamFamily(t.format) != Stream::eStreamClassSPU || t.trackNumber != wanted) continue;
        // The first track with the wanted number is the fallback: it is returned when the picture
        // is not wide or no track has the variant asked for. Null means that no subpicture track
        // has that number.
        if (!chosen) chosen = &t;
        if (context.wide_media && t.decodeType == variant) return &t;
    }
    return chosen;
}

void CPGCSimPlayer::QueueMenuSubpicture(CellContext& context, const CESSegment& segment, const SFEditor& sf,
                                        double start, double end) {
    const PGCEditor project_pgc = context.project.GetPGC(segment.pgcRef);
    pgc_name_ = project_pgc.Name();
    wide_ = Deduva::IsAspecRatio_4x3(project_pgc) ? 0 : 1;
    // A chain with two or more EPs gets its subpicture in cell 2 alone. The name and the aspect
    // are set before this return, so they hold for its other cells too.
    if (project_pgc.GetEPCount() >= 2 && context.record.cn != 2) return;
    const MenuCore::MenuEditor menu = sf.GetMenuEditor();
    context.item.AddMenuSubpicturePiece(Deduva::MenuCompiler(project_pgc, menu), start, end);
    const MenuCore::ColorInfoEditor colours = menu.GetColorInfo();
    // Refers to the piece just added, so nothing may be appended between the two steps.
    StreamPiece& piece = context.item.subpicture_pieces.back();
    piece.menu_colours = Nibbles(colours.GetSPUColor().GetColors());
    piece.menu_contrasts = Nibbles(colours.GetSPUContrast().GetColors());
}

void CPGCSimPlayer::QueueHighlight(CellContext& context) {
    const auto track = std::ranges::find_if(context.tracks, [](const CESTrack& t) {
        return Stream::StreamFamily(t.format) == Stream::eStreamClassHLI;
    });
    if (track == context.tracks.end() || track->segments.empty()) return;
    ForSegmentsInCell(*track, context.vob_time, context.node.GetStopTime(), context.start,
                      [&](const CESSegment& segment, double start, double end) {
                          std::ostringstream out;
                          // A segment for which no highlight could be made is left out, and the
                          // following ones are still tried.
                          if (!WriteHighlight(context, segment, out)) return;
                          const std::string bytes = out.str();
                          context.item.AddHighlightPiece(
                              start, end, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                      });
}

// Writes one segment's highlight data to `out`, from the recorded stream or, for a menu, from
// buttons laid out afresh. False means that the menu compiler made no highlight and nothing was
// written.
bool CPGCSimPlayer::WriteHighlight(const CellContext& context, const CESSegment& segment, std::ostream& out) {
    const ZREditor& project = context.project;
    const SFEditor sf = project.GetSF(segment.SFRef);
    if (!sf.GetIsMenu()) {
        BasicSessionFileMgr session(project, segment.SFRef, segment.StreamID);
        session.SetStream(segment.StreamID, false, false);
        BuildHLI(session, segment, context.plan, out);
        return true;
    }
    // The menu's buttons as the compiler lays them out for a preview now, in the frame's lines as its
    // subpicture is drawn: the player letterboxes both with the picture.
    const AVTreeHolder tree("HLI");
    // The editor works on the tree's root, so the tree is declared first and outlives it.
    const Stream::HLIEditor highlight(EditorEmbryo::ForRoot(tree.get()));
    const PGCEditor project_pgc = project.GetPGC(segment.pgcRef);
    if (!Deduva::MenuCompiler::MakeHighlight(project_pgc, sf.GetMenuEditor(), highlight, nullptr,
                                             Deduva::MenuCompiler::DisplayMode::Frame, true,
                                             Deduva::MenuCompiler::TimingMode::SetTimes))
        return false;
    // The layout made above is joined here with the button actions, which are looked up in the
    // project by the segment's three references.
    WriteHLI(context.plan, highlight, project_pgc,
             Deduva::FindSegmentButtonActions(project, segment.pgcRef, segment.trackRef, segment.segmentRef),
             out);
    return true;
}
