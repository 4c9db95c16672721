#pragma once

#include <optional>
#include <vector>

#include "mpegparse/audio/dvd_audio_stream.h"
#include "mpegparse/syntax/bit_extractor.h"

/// Compressed audio at a constant bit rate, whose frames each begin with a sync word and a header.
class bit_rate_stream : public dvd_audio_stream {
public:
    /// How much of the stream `Locate` examines.
    static constexpr std::size_t kProbeSize = 24 * 1024;

    std::int32_t Locate() override;
    bool IsSyncAt(std::int64_t position) const override;
    std::int32_t HasSyncNear(std::int64_t position) const override;

    std::uint32_t GetBitRate() const override { return bit_rate_; }
    virtual std::int32_t SetBitRate(std::uint32_t bit_rate);
    std::uint32_t GetFrameSize() const override { return frame_size_; }

protected:
    using dvd_audio_stream::dvd_audio_stream;

    struct Probe {
        std::vector<std::uint8_t> bytes{};
        std::int32_t status = 0;
    };

    /// An offset in, or a length of, some bytes; or the reason why there is none.
    struct Measure {
        std::size_t bytes = 0;
        std::int32_t status = 0;
    };

    /// In the file's byte order.
    virtual bool BeginsWithSync(ByteSpan bytes) const = 0;
    /// Takes the format from the header with which `frame` begins, and returns the length that it states.
    virtual Measure TakeFormat(ByteSpan frame) = 0;
    /// Finds the first frame in the head of the stream and takes its format and the distance to the next.
    /// Returns where it begins.
    virtual Measure LocateIn(ByteSpan head) { return VerifyFrames(head); }

    Measure VerifyFrames(ByteSpan head);
    std::optional<std::size_t> FindSync(ByteSpan bytes, std::size_t from = 0) const;
    /// Up to `count` bytes, leaving the read position as it is.
    Probe ReadAt(std::int64_t position, std::size_t count) const;

    void Recompute() override;
    /// The average frame in bytes, rounded up to whole units.
    std::uint32_t FrameSizeInWhole(std::uint32_t unit) const;
    /// For the two codings that have only the sampling rates of MPEG-1.
    std::int32_t SetMPEG1SampleRate(double rate);

    std::uint32_t bit_rate_ = 384'000;
    std::uint32_t frame_size_ = 0;

private:
    double ExactFrameSize() const { return bit_rate_ * get_frame_duration() / 8; }
    /// Whether anything may lie between a frame of this stated length and the next.
    virtual bool AllowsGapAfter(std::size_t /*length*/) const { return true; }
    Measure FindFrameStep(ByteSpan frames, std::size_t length) const;
};
