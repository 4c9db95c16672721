/*
 * Lays each segment of a track over the cells of its program chain and files the overlap in every
 * cell it touches. A segment's times are first put on a grid of fields or audio frames, then
 * intersected with the cells, and audio pieces are stretched to whole frames. One `TrackCutter`
 * serves a whole track, because audio carries state from cell to cell and from segment to segment.
 * Segments and cells must therefore be passed in playing order.
 */
#include "dvd/plan/blocks/track_cutter.h"

#include <algorithm>

#include "core/errors/plan_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/stream_kinds.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

using enum Stream::eStreamClassType;
using Stream::eStreamClassType;

// Across a seamless join the audio changes over this much before the video, as it is multiplexed ahead.
constexpr Ticks kSeamlessAudioLead = SecondsToTicks(0.12);

struct AudioClass {
    eStreamClassType coding;  ///< Shared by all files of one coding, so that they make one stream.
    Ticks frame_duration;
};

// The general audio class names no coding, so it is passed through before the coding is looked up.
AudioClass FindAudioClass(eStreamClassType stream_class) {
    const Ticks frame = AudioFrameTicksOf(stream_class);
    if (stream_class == eStreamClassAudio) return {eStreamClassAudio, frame};
    switch (AudioCodingOf(stream_class)) {
        case TrackType::PCM: return {eStreamClassAudioPCM, frame};
        case TrackType::MPA: return {eStreamClassAudioMPEG, frame};
        case TrackType::AC3: return {eStreamClassAudioAC3, frame};
        case TrackType::DTS: return {eStreamClassAudioDTS, frame};
        default: QK_X::ThrowDVDErr(msg::kBadStreamClassCode);
    }
}

enum class Kind { Video, Audio, Subpicture, Highlight };

// The constructor of `TrackCutter` calls this for the first segment, so a class that no kind
// covers throws before anything is filed.
Kind SegmentPlanningKind(eStreamClassType stream_class) {
    switch (Stream::StreamFamily(stream_class)) {
        case eStreamClassVideo:
        case eStreamClassStill: return Kind::Video;
        case eStreamClassAudio: return Kind::Audio;
        case eStreamClassSPU: return Kind::Subpicture;
        case eStreamClassHLI: return Kind::Highlight;
        default: QK_X::ThrowDVDErr(msg::kBadStreamClassCode);
    }
}

// A stream of this class is one unit at time 0, which every piece of a segment has to bring anew.
bool IsSingleUnit(eStreamClassType stream_class) {
    const eStreamClassType family = Stream::StreamFamily(stream_class);
    return family == eStreamClassStill || family == eStreamClassSPU || family == eStreamClassHLI;
}

// From `start` up to, and not including, `end`.
struct TimeRange {
    Ticks start = 0;
    Ticks end = 0;

    Ticks Duration() const { return end - start; }
};

// Ranges that do not meet give an end before the start: 0 to 100 and 150 to 300 make 150 to 100, a
// duration of -50, which `Cut` skips.
TimeRange Intersect(TimeRange a, TimeRange b) { return {std::max(a.start, b.start), std::min(a.end, b.end)}; }

SegmentSplit SplitOf(TimeRange piece, TimeRange whole) {
    if (piece.start == whole.start)
        return piece.end == whole.end ? SegmentSplit::Whole : SegmentSplit::EndCut;
    return piece.end == whole.end ? SegmentSplit::StartCut : SegmentSplit::BothCut;
}

// Gives each audio frame that a cell boundary cuts through to the earlier piece.
class AudioFrameAligner {
public:
    explicit AudioFrameAligner(Ticks frame_duration) : frame_duration_(frame_duration) {}

    // With frames of 100 ticks and a cell boundary at 150, a segment from 0 to 300 is cut into 0
    // to 150 and 150 to 300. The first piece grows by 50 to end at 200, and the second starts 50
    // later, so that no frame is lost or sent twice. A piece just as long as the carried extension
    // comes out with no duration. It is still filed, and `BuildESPlan` drops it.
    TimeRange Align(TimeRange piece) {
        piece.start += extension_;
        const Ticks remainder = piece.Duration() % frame_duration_;
        extension_ = remainder == 0 ? 0 : frame_duration_ - remainder;
        piece.end += extension_;
        return piece;
    }

private:
    Ticks frame_duration_;
    Ticks extension_ = 0;
};

// The track's first segment decides how all of them are timed.
class TrackCutter {
public:
    // Audio is measured in frames of the first segment's class, everything else in fields.
    TrackCutter(const TrackEditor& track, eStreamClassType first_class, Ticks field_period)
        : track_(track),
          pgc_(track.GetPGC()),
          kind_(SegmentPlanningKind(first_class)),
          granule_(kind_ == Kind::Audio ? FindAudioClass(first_class).frame_duration : field_period),
          aligner_(granule_) {}

    void Cut(const SegmentEditor& segment, std::span<const TimedCell> cells,
             const std::function<void()>& on_piece) {
        // The range must be worked out before `previous_end_` is overwritten, as for audio it
        // depends on where the previous segment ended.
        const TimeRange whole = RangeOf(segment);
        previous_end_ = whole.end;
        for (const TimedCell& cell : cells) {
            TimeRange piece = Intersect(RangeOf(cell), whole);
            // Cells that the segment misses are skipped before the aligner sees them, so its
            // extension waits for the next real piece.
            if (piece.Duration() <= 0) continue;
            if (kind_ == Kind::Audio) piece = aligner_.Align(piece);

            // The key comes from the segment and not from the track, so a track whose audio
            // changes its coding is filed as more than one stream.
            cell.plan->streams[KeyOf(segment)].push_back(
                {Describe(segment, whole, piece, cell.start), segment.GetStreamName()});
            on_piece();
        }
    }

private:
    // Audio starts are not rounded, but pushed back until the previous segment is over: if that
    // ends at 1000, one that wants 990 starts at 1000, while one that wants 1050 keeps its gap.
    // Only the duration is made whole frames.
    TimeRange RangeOf(const SegmentEditor& segment) const {
        const Ticks duration = RoundSecondsToGrid(segment.GetPGCRelativePlayTime(), granule_);
        if (kind_ == Kind::Audio) {
            const Ticks wanted = SecondsToTicks(segment.GetPGCRelativeStartTime());
            const Ticks start = std::max(wanted, previous_end_.value_or(wanted));
            return {start, start + duration};
        }

        const Ticks start = RoundSecondsToGrid(segment.GetPGCRelativeStartTime(), granule_);
        // With rounding to the nearest 100, a subtitle from 60 to 220 becomes 100 to 200. Its
        // start plus its rounded length of 200 would reach 300, and overlap a next one that starts
        // at 220 and is rounded to 200.
        if (!IsSingleUnit(segment.GetStreamClassType())) return {start, start + duration};
        // Stills and subtitles are timed freely. Rounding both ends alike keeps those that touch from
        // overlapping.
        return {start, RoundSecondsToGrid(segment.GetPGCRelativeEndTime(), granule_)};
    }

    // At a seamless join both sides move alike, so the audio windows still meet. A cell from 10 to
    // 20 seconds with such joins at both ends takes the audio from 9.88 to 19.88.
    TimeRange RangeOf(const TimedCell& cell) const {
        const Ticks lead = kind_ == Kind::Audio ? kSeamlessAudioLead : 0;
        return {cell.start - (cell.plan->seamless ? lead : 0),
                cell.start + cell.plan->duration - (cell.plan->next_seamless ? lead : 0)};
    }

    // Only subpictures fill in the display fields. Other keys leave them at their defaults, so
    // that they cannot split a stream.
    PlanningKey KeyOf(const SegmentEditor& segment) const {
        const eStreamClassType stream_class = segment.GetStreamClassType();
        const std::uint32_t number = track_.GetLogicalSequence();
        if (stream_class == eStreamClassSPU || stream_class == eStreamClassMultiSPU) {
            return {eStreamClassSPU, number, track_.GetDecodingStreamType(),
                    pgc_.GetTrackArray().CountSPUDecodeTypes()};
        }
        // Stills share the key of motion video. What falls to the default, a highlight, keeps its
        // own class.
        switch (SegmentPlanningKind(stream_class)) {
            case Kind::Video: return {eStreamClassMPEGVideo, number};
            case Kind::Audio: return {FindAudioClass(stream_class).coding, number};
            default: return {stream_class, number};
        }
    }

    CESSegment Describe(const SegmentEditor& segment, TimeRange whole, TimeRange piece,
                        Ticks cell_start) const {
        // The in-point moves with the cut: if the segment begins at 1000 with stream time 500, a
        // piece from 1300 begins at stream time 800. The offset in the cell is counted from the
        // cell's true start, so it can be negative for audio that leads a seamless join.
        const Ticks in_point = SecondsToTicks(segment.GetESRelativeStart()) + piece.start - whole.start;
        CESSegment described = {
            .SFRef = segment.GetSegmentStreamRef().GetSFRef(),
            .StreamID = segment.GetSegmentStreamRef().GetStreamID(),
            .startTime = IsSingleUnit(segment.GetStreamClassType()) ? 0 : in_point,
            .duration = piece.Duration(),
            .VOBOffset = piece.start - cell_start,
            .hasHighlight = kind_ == Kind::Subpicture && HasHighlightAt(whole.start),
            .Split = SplitOf(piece, whole),
        };
        described.SetRefs(pgc_.Name(), track_.Name(), segment.Name());
        if (kind_ == Kind::Video) AddCaptions(segment, described);
        return described;
    }

    // Asked with the start of the whole segment, so that every piece of a cut subpicture gets the
    // same answer.
    bool HasHighlightAt(Ticks time) const {
        const TrackEditor highlights = pgc_.GetFirstHLITrack();
        return highlights.IsValid() && highlights.FindSegment(TicksToSeconds(time), 0, 0).IsValid();
    }

    void AddCaptions(const SegmentEditor& segment, CESSegment& piece) const {
        const auto add = [&](Line21Field field, bool& present, double& offset, std::string& path) {
            present = segment.HasLine21Data(field);
            // A field without captions leaves the piece's offset and path as they were.
            if (!present) return;
            offset = segment.GetLine21Offset(field);
            path =
                segment.GetLine21File(field).Resolve(pgc_.GetZREditor().GetAuthoringScriptSpec()).FullPath();
        };
        add(Line21Field::First, piece.line21Field1, piece.line21OffsetField1, piece.line21FileField1);
        add(Line21Field::Second, piece.line21Field2, piece.line21OffsetField2, piece.line21FileField2);
    }

    // Members are initialized in this order: the granule needs the kind, and the aligner needs the
    // granule.
    TrackEditor track_;
    PGCEditor pgc_;
    Kind kind_;
    Ticks granule_;
    AudioFrameAligner aligner_;
    // Empty until the first segment has been cut, which may therefore start where it wants.
    std::optional<Ticks> previous_end_;
};

}  // namespace

void CutTrackIntoCells(const TrackEditor& track, std::span<const TimedCell> cells, Ticks field_period,
                       const std::function<void()>& on_piece) {
    // The cutter reads the class of segment 0, so an empty track has to leave first.
    if (track.GetSegmentCount() == 0 || cells.empty()) return;

    TrackCutter cutter(track, track.GetSegment(0).GetStreamClassType(), field_period);
    for (const SegmentEditor& segment : track.GetSegmentArray()) cutter.Cut(segment, cells, on_piece);
}
