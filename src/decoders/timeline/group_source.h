#pragma once

#include <cstdint>
#include <vector>

#include "decoders/graph/guid.h"
#include "decoders/graph/media_control.h"
#include "decoders/graph/media_type.h"
#include "decoders/graph/seeking_source.h"
#include "decoders/timeline/timeline.h"
#include "platform/media/picture.h"

namespace DirectShow {

class MediaSample;
class Pin;

/// The source of one group of a timeline: its "Output" plays the group's cuts in the group's format, the
/// pictures at the group's rate and size (32 bits, or 24 for a peer that takes no other), the sound at its
/// rate as 16-bit stereo, with black or silence
/// where no cut lies, up to the end of the timeline. Sample times are seconds from the timeline's start.
///
/// Positions are media time and, for pictures, frames at the group's rate. A run from a position starts
/// with the picture shown there (the last that starts at or before it), or the sound frame at it.
class TimelineGroupSource : public SeekingSource {
public:
    static constexpr Guid kClassId = Guid::Parse("{5C0E3B62-9A4F-4C1D-8E27-6B1F0A9D3E45}");

    /// `group` must have its format; `duration` is the timeline's.
    TimelineGroupSource(IAMTimelineGroup& group, double duration);
    ~TimelineGroupSource() override;

    /// Checks that every cut's medium has a stream of the group's kind: `kOk`, or the failure of the first
    /// that has not (`kFail` when it cannot be read, `kUnsupportedStream`).
    Status CheckClips() const;
    Pin& Output() const { return *output_; }
    bool IsVideo() const { return video_; }

    /// Media time, and frames for pictures. Positions are set only as absolute values.
    Status IsFormatSupported(const Guid& format) override;

protected:
    void Stream(std::stop_token stop) override;

private:
    class OutputPin;
    using Segment = Positions;

    /// The cut that plays at `time` of the timeline; null in a gap.
    const TimelineClip* ClipAt(double time) const;
    bool StreamPictures(std::stop_token stop, const Segment& segment);
    bool StreamSound(std::stop_token stop, const Segment& segment);
    /// Sends one sample; false when downstream takes no more.
    bool Send(MediaSample& sample, bool& first);
    void ReportReadFailure();

    std::uint32_t Capabilities() const override;
    std::int64_t FromMediaTime(ReferenceTime time, const Guid& format) const override;
    ReferenceTime ToMediaTime(std::int64_t value, const Guid& format) const override;
    std::int64_t DurationIn(const Guid& format) const override;
    ReferenceTime Duration() const;

    const bool video_;
    /// What the output offers, best first.
    const std::vector<MediaType> types_;
    const double frame_rate_;
    const std::vector<TimelineClip> clips_;
    const double duration_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t sample_rate_ = 0;
    Pin* output_ = nullptr;
    /// Of the connection, set while the filter is stopped.
    platform::media::PixelLayout layout_ = platform::media::PixelLayout::Bgra;
};

}  // namespace DirectShow
