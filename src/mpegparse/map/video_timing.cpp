#include "mpegparse/map/video_timing.h"

#include <algorithm>
#include <limits>

#include "core/media/pes_header.h"
#include "core/util/clock_ticks.h"
#include "core/util/text_bytes.h"
#include "mpegparse/gop_builder.h"
#include "mpegparse/key_info.h"
#include "mpegparse/map/stream_record.h"

using Stream::EntryEditor;

namespace {

constexpr std::uint32_t kUnknown = Stream::MPEGMapEditor::kUnknown;
constexpr double kChapterTolerance = 0.000005;
constexpr std::uint32_t kCellChapterType = 2;

bool IsVOBUWithoutVideo(const EntryEditor& entry) {
    return entry.GetVOBU_S_PTM() != kUnknown && entry.GetVOBU_E_PTM() != kUnknown &&
           entry.GetVOBU_1ST_REF_EA() == 0;
}

/// The entries of a stream, as they are laid end to end.
class TimeLine {
public:
    TimeLine(const tKeyRawMPEGInfo& video, const FinishOptions& options)
        : field_(video.tvSystem == eVideoFormatType::PAL ? kPALFieldTicks : kNTSCFieldTicks),
          progressive_sequence_(video.progressiveSequence),
          options_(options) {}

    /// A `glued` entry starts where the one before it ends, whatever its time stamp says.
    void TimeVideoEntry(const EntryEditor& entry, bool glued) {
        const bool has_video = !IsVOBUWithoutVideo(entry);
        const Span stamped = has_video ? SpanOfGOP(entry) : SpanOfEmptyVOBU(entry);
        const Ticks gap = stamped.start - end_;
        // The first entry keeps its own start however late, as the sound that was recorded with it does.
        const bool first = entries_timed_++ == 0;
        if (gap > 0 && (first || gap <= kLongestPictureGap) && !glued)
            end_ += RoundToNearestMultiple(gap, field_);

        entry.SetPTS(To90kHz(end_));
        entry.SetPTSPictureNumber(kUnknown);
        if (entry.GetSPTM() == kUnknown) entry.SetSPTM(entry.GetPTS());
        entry.SetVideoDuration(has_video ? To90kHz(stamped.duration) : 0);

        end_ += stamped.duration;
        if (has_video) fields_shown_ += stamped.duration / field_;
        bytes_ += entry.GetGOPEnd();
    }

    Ticks End() const { return end_; }
    std::int64_t FieldsShown() const { return fields_shown_; }
    std::uint64_t Bytes() const { return bytes_; }

private:
    struct Span {
        Ticks start = 0;
        Ticks duration = 0;
    };

    Span SpanOfGOP(const EntryEditor& entry) const {
        GOPBuilder gop(field_, progressive_sequence_);
        gop.Feed(BytesOfText(entry.GetHeaderData()));
        gop.FinishOnce();
        const Ticks end = entry.GetPTS() == kUnknown
                              ? gop.ComputePTSs(end_, GOPBuilder::kFirstShown)
                              : gop.ComputePTSs(entry.GetPTS() * kTicksPer90kHz, entry.GetPTSPictureNumber());
        const Ticks start = gop.GetInPresentionOrder(0).pts;
        options_.on_gop_computed(gop);
        return {start, end - start};
    }

    Span SpanOfEmptyVOBU(const EntryEditor& entry) const {
        const std::uint32_t length = entry.GetVOBU_E_PTM() - entry.GetVOBU_S_PTM();
        return {end_, RoundToNearestMultiple(length * kTicksPer90kHz, field_)};
    }

    const Ticks field_;
    const bool progressive_sequence_;
    const FinishOptions& options_;
    Ticks end_ = 0;
    std::uint32_t entries_timed_ = 0;
    std::int64_t fields_shown_ = 0;
    std::uint64_t bytes_ = 0;
};

/// Answers how many entries were timed, which is all or all but the last. The last is glued to the one
/// before it; the first keeps its own start, as the sound that was recorded with it does, even when it is the
/// only one.
std::uint32_t TimeEntries(const Stream::EntryArray& entries, TimeLine& time_line) {
    const std::uint32_t last = entries.Size() - 1;
    for (std::uint32_t index = 0; index < last; ++index) time_line.TimeVideoEntry(entries[index], false);
    try {
        time_line.TimeVideoEntry(entries[last], last != 0);
    } catch (const GOPBuilder::IncompleteGOPErr&) {
        if (last == 0) throw;
        return last;
    }
    return entries.Size();
}

void AddChapterPoints(const Stream::StreamFileEditor& stream_file, const Stream::EntryArray& entries,
                      std::uint32_t count) {
    const std::uint32_t first_pts = entries.Front().GetPTS();
    for (std::uint32_t index = 0; index < count; ++index) {
        if (index > 0 && entries[index].GetCellID() == entries[index - 1].GetCellID()) continue;
        const double time = MapTicksToSeconds(entries[index].GetPTS() - first_pts);
        const auto point = stream_file.GetOrAddChapterPoint({time, kChapterTolerance});
        point.SetType(kCellChapterType);
        point.SetThumbnailOffset(0);
        point.SetTime(time);
    }
}

/// The time line counts in PAL or NTSC fields, so for video of any other rate it does not tell real time.
double DurationOf(const Stream::MPEGMapEditor& map, const TimeLine& time_line, const tKeyRawMPEGInfo& video) {
    if (!video.HasTelevisionRate()) return static_cast<double>(time_line.FieldsShown()) / 2 / video.frameRate;
    return MapTicksToSeconds(map.GetEPTM() - map.GetEntryArray().Front().GetSPTM());
}

/// Where the first entry's sequence header lies: the byte itself in a bare video stream, else the pack that
/// holds it.
std::string PlaceOfFirstEntry(const Stream::MPEGMapEditor& map, const Stream::EntryEditor& entry) {
    const std::string byte = std::to_string(entry.GetBytePos());
    return map.GetMPEGStreamType() == Stream::eMPEGStreamType::Elementary ? " at byte " + byte
                                                                          : " in the pack at byte " + byte;
}

}  // namespace

void FinishVideoStream(const Stream::StreamFileEditor& stream_file, const FinishOptions& options) {
    const Stream::StreamInfoEditor info = stream_file.GetStreamInfoEditor();
    const Stream::MPEGMapEditor map = stream_file.GetMPEGMap();
    const Stream::EntryArray entries = map.GetEntryArray();

    const tKeyRawMPEGInfo video =
        GetKeyInfoFromMapEntry(entries.Front(), PlaceOfFirstEntry(map, entries.Front()));
    Stream::KeyRawMPEGInfoToStreamInfo(video, info);

    TimeLine time_line(video, options);
    const std::uint32_t timed = TimeEntries(entries, time_line);
    AddChapterPoints(stream_file, entries, timed);

    const bool is_cut_short = timed < entries.Size();
    if (is_cut_short && !options.keep_incomplete) entries.Delete(timed);
    if (is_cut_short || map.GetEPTM() == kUnknown) map.SetEPTM(To90kHz(time_line.End()));

    const double duration = DurationOf(map, time_line, video);
    info.SetDuration(duration);
    info.SetSize(time_line.Bytes());
    if (duration == 0) return;
    const double bit_rate = static_cast<double>(time_line.Bytes()) * 8 / duration;
    info.SetBitRate(
        static_cast<std::uint32_t>(std::min<double>(bit_rate, std::numeric_limits<std::uint32_t>::max())));
}
