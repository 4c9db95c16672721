/*
 * Builds the access unit lists of a track by opening the media of its segments, stepping through
 * the units and recording a size and a time for each. For audio and video alike, the list is
 * registered under the caller's `count` once a segment has been opened, and each planned segment
 * appends an EStream that gets the source bytes taken from it. Audio times are a running sum of
 * whole frames. Video times come from the stream's own unit times, shifted to the segment's start
 * and rounded to the field grid. `SegmentPictures` does that stepping for both video methods and
 * reports how far the pictures reach, which they need for `ComputeDTS` after the last picture is
 * added.
 */
#include "vcd/planning/au_planners.h"

#include <algorithm>
#include <cmath>

#include "core/errors/media_format_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/audio_clock.h"
#include "dvd/mux/access_units/au_list_map.h"
#include "dvd/mux/access_units/audio_au_list.h"
#include "dvd/mux/access_units/picture_description.h"
#include "dvd/mux/access_units/video_au_list.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/streams/session/stream_info_editor.h"
#include "sessions/basic_session_file_mgr.h"
#include "sessions/estreams/au_info.h"
#include "vcd/packs/segment_media.h"

namespace {

// One Layer II frame of 1,152 samples at 44.1 kHz, on the audio clock of 1,323,000,000 ticks a second.
constexpr AudioTicks kAudioFrame = MP2AUList44K::kFrameDuration;
constexpr std::int64_t kSampleRate = 44'100;
// An MPEG-2 picture that starts a sequence takes 18 bytes more on the disc: its scan information.
constexpr std::uint32_t kScanInformationSize = 18;
// Longer than any CD plays: 100 minutes at 60 pictures a second.
constexpr double kMostReservedPictures = 100.0 * 60 * 60;

// Whatever is not PAL gets the NTSC field. The result is the grid step for video times, and two
// steps make a frame.
Ticks FieldPeriodOf(const DVDStream& stream) {
    return stream.GetStreamInfo().GetTVSystem() == eVideoFormatType::PAL ? kPALFieldTicks : kNTSCFieldTicks;
}

bool IsStill(const DVDStream& stream) { return stream.ClassType() == Stream::eStreamClassStillMPEG; }

/// The time of a span in seconds on the grid: the nearest multiple of the step.
Ticks OnGrid(double seconds, Ticks step) {
    return RoundToNearestMultiple(std::llround(seconds * static_cast<double>(kTicksPerSecond)), step);
}

/// A segment that plays for no time still shows its picture for one frame.
Ticks SegmentDuration(const SegmentEditor& segment, Ticks step) {
    const Ticks duration = RoundSecondsToGrid(segment.GetPGCRelativePlayTime(), step);
    if (duration != 0) return duration;
    // The frame's length is also written back to the segment, so later readers of its play time
    // see 0.04 s or 1001/30000 s instead of zero.
    segment.SetPGCRelativePlayTime(step == kPALFieldTicks ? 0.04 : 1001.0 / 30'000);
    return 2 * step;
}

// Only peeks at the current unit, so it has to run before `Take` moves the stream on. An empty
// stream leaves the list's field order as constructed.
VideoAUList& RegisterVideoList(AUListMap& lists, std::uint32_t& count, Ticks step, const DVDStream& stream) {
    VideoAUList& list = lists.Add(std::make_unique<VideoAUList>(step), count++);
    const AUInfo* first = stream.GetAU();
    if (first) {
        // A frame picture carries its field order in a flag; a field picture is itself the first
        // field, so its own parity decides.
        list.SetFirstFieldTop(first->picStruct == ePictureStruct::Frame
                                  ? first->topFieldFirst
                                  : first->picStruct == ePictureStruct::TopField);
    }
    return list;
}

/// Takes the pictures of one opened segment from `start` on; answers the time they cover, and whether the
/// stream ended before `duration` was covered.
class SegmentPictures {
public:
    SegmentPictures(VideoAUList& list, const DVDStream& stream, const SegmentEditor& segment, Ticks step)
        : list_(list),
          stream_(stream),
          es_start_(segment.GetESRelativeStart()),
          step_(step),
          scan_information_(stream.GetStreamInfo().GetCompression() == eMPEGType::MPEG2) {}

    /// Answers the sum of the pictures' lengths.
    Ticks Take(Ticks start, Ticks duration, std::uint32_t& stream_bytes) {
        Ticks taken = 0;
        const bool still = IsStill(stream_);
        if (!still) ReserveForFilm(duration);
        for (const AUInfo* unit = stream_.GetAU(); unit;
             unit = stream_.IncrementAU() ? stream_.GetAU() : nullptr) {
            VideoAURecord record;
            // Unit times count from the stream's origin, so the segment's offset comes off first:
            // a unit at 12.04 s in a segment that begins at 12 s lands 0.04 s, or 1,080,000 ticks,
            // after `start`.
            record.pts = start + OnGrid(unit->startTime - es_start_, step_);
            record.duration = OnGrid(unit->duration, step_);
            // Only the listed size includes the scan information; `stream_bytes` below counts just
            // what the source supplies.
            record.size = unit->size + (unit->hasHeaders && scan_information_ ? kScanInformationSize : 0);
            DescribePicture(*unit, record.picture);
            list_.AddAU(record);
            stream_bytes += unit->size;
            taken += record.duration;
            // A maximum, because units arrive in decoding order and the last one read need not be
            // the last one shown.
            presentation_end_ = std::max(presentation_end_, record.pts + record.duration);
            // A still gives one picture whatever its length. Film stops at the first picture that
            // reaches `duration`, so `taken` may exceed it by part of a picture.
            if (still || taken >= duration) return taken;
        }
        // Reached only when the units run out first, which includes a stream without any; a still
        // that gave its picture does not count as ended.
        ended_ = true;
        return taken;
    }

    bool Ended() const { return ended_; }
    Ticks PresentationEnd() const { return presentation_end_; }

private:
    /// Room in a new list for as many pictures as the first one's length fills of the segment, within its
    /// stream: a long film's list is then not copied as it grows, nor are the copies it outgrew left held.
    void ReserveForFilm(Ticks duration) {
        const AUInfo* first = stream_.GetAU();
        // Only the first segment of a list reserves. The length check also keeps the division
        // below from a zero divisor.
        if (list_.GetCount() != 0 || !first || first->duration <= 0) return;
        const double seconds = std::min(static_cast<double>(duration) / static_cast<double>(kTicksPerSecond),
                                        stream_.Duration());
        // For example, 5,400 s of pictures of 0.04 s gives 135,000, below the limit of 360,000, so
        // room for 135,002 is made.
        const double pictures = seconds / first->duration;
        // Past what a disc can hold the stream's own count decides, as the list grows.
        if (pictures > 0 && pictures < kMostReservedPictures)
            list_.Reserve(static_cast<std::uint32_t>(pictures) + 2);
    }

    VideoAUList& list_;
    const DVDStream& stream_;
    double es_start_;
    Ticks step_;
    bool scan_information_;
    bool ended_ = false;
    // On the list's time line, so it includes the `start` given to `Take`.
    Ticks presentation_end_ = 0;
};

}  // namespace

EditorArray<EStreamEditor> GetEStreams(const AVTrackEditor& av_track) { return av_track.GetEStreamArray(); }

std::uint32_t CountEStreams(const AVTrackEditor& av_track) { return av_track.FindEStreamArray().Size(); }

EStreamEditor AddEStream(const AVTrackEditor& av_track, std::uint32_t position) {
    return GetEStreams(av_track).Insert(position);
}

// Inserting at the current count puts the piece last, which keeps the pieces in the order their
// segments are planned.
EStreamEditor AppendEStream(const AVTrackEditor& av_track) {
    return AddEStream(av_track, CountEStreams(av_track));
}

void SVCDAudioPlanner::PlanTrack(AUListMap& lists, const TrackEditor& track, std::uint32_t& count,
                                 const AVTrackEditor& av_track) const {
    MP2AUList44K* list = nullptr;
    AudioTicks segment_start = 0;
    for (std::uint32_t s = 0; s < track.GetSegmentCount(); ++s) {
        const SegmentEditor segment = track.GetSegment(s);
        const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project_, segment);
        const DVDStream& stream = media->GetStream();
        // Checked before the list is made: a wrong first segment throws with `count` and `lists`
        // untouched, a later one after the list is registered.
        if (stream.ClassType() != Stream::eStreamClassAudioMPEG &&
            stream.ClassType() != Stream::eStreamClassAudioMPEGMap)
            QK_X::Throw(msg::kStreamTypeNotOnCd, track.GetPGC().Name());
        if (!list) list = &lists.Add(std::make_unique<MP2AUList44K>(), count++);

        // Rounded to whole frames: 10 s is 382.8 frames and becomes 383. A play time under half a
        // frame becomes 0 and takes none.
        const AudioTicks play = RoundToNearestMultiple(
            std::llround(segment.GetPGCRelativePlayTime() * static_cast<double>(kAudioTicksPerSecond)),
            kAudioFrame);
        // The frame length rounded down: 224,000 bit/s gives 731 bytes (731.43), so the list below
        // accepts 731 or 732, the extra byte being the frame's padding slot.
        const std::uint32_t frame_size =
            static_cast<std::uint32_t>(144 * std::int64_t{stream.GetStreamInfo().GetBitRate()} / kSampleRate);

        const EStreamEditor piece = AppendEStream(av_track);
        std::uint32_t stream_bytes = 0;
        AudioTicks taken = 0;
        for (const AUInfo* frame = stream.GetAU(); frame && taken < play;
             frame = stream.IncrementAU() ? stream.GetAU() : nullptr) {
            stream_bytes += frame->size;
            list->AddAU(
                {.size = std::clamp(frame->size, frame_size, frame_size + 1), .time = segment_start + taken});
            taken += kAudioFrame;
        }
        piece.SetStreamBytes(stream_bytes);
        // Advances by the frames really taken, not by `play`, so a stream that runs short leaves
        // no gap before the next segment.
        segment_start += taken;
    }
}

void SVCDVideoAUPlanner::PlanSegment(AUListMap& lists, const TrackEditor& track, std::uint32_t& count,
                                     const AVTrackEditor& av_track, std::uint32_t index) const {
    if (index >= track.GetSegmentCount()) return;
    const SegmentEditor segment = track.GetSegment(index);
    const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project_, segment);
    const DVDStream& stream = media->GetStream();
    const Ticks step = FieldPeriodOf(stream);
    VideoAUList& list = RegisterVideoList(lists, count, step, stream);

    const Ticks duration = SegmentDuration(segment, step);
    const EStreamEditor piece = AppendEStream(av_track);
    std::uint32_t stream_bytes = 0;
    SegmentPictures pictures(list, stream, segment, step);
    const Ticks taken = pictures.Take(0, duration, stream_bytes);
    piece.SetStreamBytes(stream_bytes);
    // When no time was taken, as with an empty stream, the segment's duration stands in.
    list.ComputeDTS(std::max(taken == 0 ? duration : taken, pictures.PresentationEnd()));
}

void SVCDVideoAUPlanner::PlanSegments(AUListMap& lists, const TrackEditor& track, std::uint32_t& count,
                                      const AVTrackEditor& av_track, std::uint32_t segments) const {
    const std::uint32_t total = track.GetSegmentCount();
    // Both 0 and a number beyond the track's end mean the whole track.
    if (segments == 0 || segments > total) segments = total;
    VideoAUList* list = nullptr;
    Ticks span = 0;
    Ticks presentation_end = 0;
    for (std::uint32_t s = 0; s < segments; ++s) {
        const SegmentEditor segment = track.GetSegment(s);
        const std::unique_ptr<BasicSessionFileMgr> media = OpenSegmentMedia(project_, segment);
        const DVDStream& stream = media->GetStream();
        const Ticks step = FieldPeriodOf(stream);
        // The first segment alone sets the list's step and field order; later ones only add
        // pictures.
        if (!list) list = &RegisterVideoList(lists, count, step, stream);

        const Ticks start = RoundSecondsToGrid(segment.GetPGCRelativeStartTime(), step);
        Ticks duration = SegmentDuration(segment, step);
        // A slide of one frame lasts until the next slide, or the end of the program chain.
        if (duration == 2 * step && total > 1) {
            // Looks at `total`, not `segments`, so the last planned slide still ends where the
            // following one begins, even if that one is not planned. A slide at 10 s followed by
            // one at 15 s lasts 5 s.
            const double next = s + 1 < total ? track.GetSegment(s + 1).GetPGCRelativeStartTime()
                                              : track.GetPGC().GetUserPlayTime();
            duration = RoundSecondsToGrid(next, step) - start;
        }

        const EStreamEditor piece = AppendEStream(av_track);
        std::uint32_t stream_bytes = 0;
        SegmentPictures pictures(*list, stream, segment, step);
        const Ticks taken = pictures.Take(start, duration, stream_bytes);
        piece.SetStreamBytes(stream_bytes);
        // A still, or a stream that ran out, fills its whole duration: 4.8 s of pictures in a 5 s
        // segment count as 5 s. Otherwise the pictures' own sum counts.
        span += IsStill(stream) || pictures.Ended() ? duration : taken;
        presentation_end = std::max({presentation_end, pictures.PresentationEnd(), start + duration});
    }
    // Runs once, over the pictures of all planned segments; a track without segments has no list
    // and leaves `count` as it was.
    if (list) list->ComputeDTS(std::max(span, presentation_end));
}
