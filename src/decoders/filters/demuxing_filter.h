#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoders/graph/media_control.h"
#include "decoders/graph/seeking_source.h"
#include "platform/file_system.h"
#include "platform/media/status.h"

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
class DemuxingFilter : public SeekingSource {
public:
    ~DemuxingFilter() override;

    Status IsFormatSupported(const Guid& format) override;

protected:
    explicit DemuxingFilter(const Guid& class_id);

    /// Opens the medium and makes the output pins; `kUnsupportedStream` when no stream has a decoder. The
    /// medium of the file at `path`, whose `version` was taken before `input` opened it, is opened as a
    /// `KeptOpenings` keeps it, where one does, and kept for the next graph when it is closed unread.
    Status OpenMedium(std::shared_ptr<platform::media::MediaInput> input, const std::string& path = {},
                      const std::optional<platform::FileVersion>& version = std::nullopt);
    /// Removes the output pins and closes the medium.
    void CloseMedium();
    bool HasMedium() const;
    const platform::media::Demuxer* Medium() const { return demuxer_.get(); }

    /// The event, and its first parameter, by which a failed read of the medium is told to the graph: bytes
    /// that break the container's format are told as that.
    virtual std::int32_t ReadFailureEvent() const;
    virtual Status ReadFailureStatus(platform::media::MediaStatus read) const;

    void Stream(std::stop_token stop) override;

private:
    class OutputPin;
    struct Segment;

    Segment CurrentSegment() const;
    /// Moves the demuxer to where `segment` starts.
    platform::media::MediaStatus Position(const Segment& segment);
    platform::media::MediaStatus Seek(const Segment& segment);
    bool CanPosition() const override { return HasMedium(); }
    std::uint32_t Capabilities() const override;
    /// Media time of a position in `format`, or bytes for `TimeFormats::kByte`.
    std::int64_t ToMediaTime(std::int64_t value, const Guid& format) const override;
    std::int64_t FromMediaTime(std::int64_t time, const Guid& format) const override;
    std::int64_t DurationIn(const Guid& format) const override;
    double FrameRate() const;

    std::shared_ptr<platform::media::MediaInput> input_;
    std::unique_ptr<platform::media::Demuxer> demuxer_;
    /// The file that the medium is, and its version before it was opened.
    std::string path_;
    std::optional<platform::FileVersion> version_;
    std::vector<OutputPin*> outputs_;
};

}  // namespace DirectShow
