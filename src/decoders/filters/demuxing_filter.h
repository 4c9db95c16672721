#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "decoders/graph/media_control.h"
#include "decoders/graph/streaming_filter.h"

namespace platform::media {
class Demuxer;
class MediaInput;
}  // namespace platform::media

namespace DirectShow {

/// What the splitter and the file readers share: a `Demuxer` over a medium, an output pin for each stream
/// that a decoder of the media layer takes ("Video", "Audio" and, for the first AC-3 stream, "AC3"; a
/// second of a kind is "Video 2", "Audio 2"), and a streaming thread that pushes each packet to its pin
/// in file order. Subtitles, data and attached pictures get no pin, so that rendering every pin renders
/// the whole medium.
///
/// Positions are media time from the container's start, frames at the average rate of the first video
/// stream, or, in MPEG program, system and elementary streams, bytes. Each run starts at the key frame at
/// or before its position and announces the position as the segment's start, so that the decoders drop
/// what comes before it; packets that decode at or after the stop position are not sent.
class DemuxingFilter : public StreamingFilter, public IMediaSeeking {
public:
    ~DemuxingFilter() override;

    // IMediaSeeking.
    Status GetCapabilities(std::uint32_t& capabilities) override;
    Status CheckCapabilities(std::uint32_t& capabilities) override;
    Status IsFormatSupported(const Guid& format) override;
    Status GetTimeFormat(Guid& format) override;
    Status SetTimeFormat(const Guid& format) override;
    Status GetDuration(std::int64_t& duration) override;
    Status GetStopPosition(std::int64_t& stop) override;
    Status GetCurrentPosition(std::int64_t& current) override;
    Status ConvertTimeFormat(std::int64_t& target, const Guid& target_format, std::int64_t source,
                             const Guid& source_format) override;
    Status SetPositions(std::int64_t* current, std::uint32_t current_flags, std::int64_t* stop,
                        std::uint32_t stop_flags) override;
    Status GetRate(double& rate) override;
    Status SetRate(double rate) override;

protected:
    explicit DemuxingFilter(const Guid& class_id);

    /// Opens the medium and makes the output pins; `kUnsupportedStream` when no stream has a decoder.
    Status OpenMedium(std::shared_ptr<platform::media::MediaInput> input);
    /// Removes the output pins and closes the medium.
    void CloseMedium();
    bool HasMedium() const;
    const platform::media::Demuxer* Medium() const { return demuxer_.get(); }

    /// The event, and its first parameter, by which a failed read of the medium is told to the graph.
    virtual std::int32_t ReadFailureEvent() const;
    virtual Status ReadFailureStatus() const { return kFail; }

    void Stream(std::stop_token stop) override;

private:
    class OutputPin;
    struct Segment;

    Segment CurrentSegment() const;
    void Position(const Segment& segment);
    /// Media time of a position in `format`, or bytes for `TimeFormats::kByte`.
    std::int64_t ToMediaTime(std::int64_t value, const Guid& format) const;
    std::int64_t FromMediaTime(std::int64_t time, const Guid& format) const;
    double FrameRate() const;
    std::int64_t DurationIn(const Guid& format) const;

    std::shared_ptr<platform::media::MediaInput> input_;
    std::unique_ptr<platform::media::Demuxer> demuxer_;
    std::vector<OutputPin*> outputs_;

    mutable std::mutex mutex_;  ///< Guards what follows, which the streaming thread reads.
    Guid time_format_;
    std::int64_t start_ = 0;  ///< In media time, or bytes in byte format.
    std::int64_t stop_ = -1;  ///< -1 for the end.
};

}  // namespace DirectShow
