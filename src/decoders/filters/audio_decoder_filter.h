#pragma once

#include <memory>
#include <optional>

#include "decoders/filters/converting_filter.h"
#include "decoders/graph/media_sample.h"

namespace platform::media {
class AudioConverter;
class AudioDecoder;
struct AudioBlock;
}  // namespace platform::media

namespace DirectShow {

/// "Derozir MPEG Audio Decoder (RAZE)" and "Divedez Audio Decoder (RAZE)": decode a splitter's sound, of
/// any coding that the media layer decodes (AC-3 among them), into 16-bit PCM at the stream's rate and
/// channels. Sound is timed from the container's start, and cut to the segment at sample frames.
class AudioDecoderFilter : public ConvertingFilter {
public:
    explicit AudioDecoderFilter(const Guid& class_id);
    ~AudioDecoderFilter() override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    Status InputConnected(const MediaType& type) override;
    std::vector<MediaType> OutputTypes(const MediaType& input) const override;
    Status Take(const MediaSample& sample, const Pin& upstream) override;
    Status Finish() override;
    void StartSegment(ReferenceTime start, ReferenceTime stop) override;
    void Reset() override;

private:
    Status TakeBlocks();
    Status Deliver(const platform::media::AudioBlock& block);

    std::unique_ptr<platform::media::AudioDecoder> decoder_;
    /// Made when the stream changes its rate or channels from those of the connection.
    std::unique_ptr<platform::media::AudioConverter> converter_;
    std::int32_t sample_rate_ = 0;
    std::int32_t channels_ = 0;

    ReferenceTime segment_start_ = 0;
    ReferenceTime segment_stop_ = 0;
    bool bounded_ = false;
    std::optional<ReferenceTime> next_start_;
    MediaSample out_;
};

/// The "ACM Wrapper": changes the rate and channels of PCM, 8 or 16 bits, into one of the forms that it
/// offers: the source's rate, then 48,000, 44,100, 32,000, 22,050, 16,000, 11,025 and 8,000 Hz, each as
/// stereo before mono and 16 bits before 8.
class AcmWrapper : public ConvertingFilter {
public:
    AcmWrapper();
    ~AcmWrapper() override;

protected:
    Status CheckInputType(const MediaType& type) const override;
    Status InputConnected(const MediaType& type) override;
    std::vector<MediaType> OutputTypes(const MediaType& input) const override;
    void OutputConnected(const MediaType& type) override;
    Status Take(const MediaSample& sample, const Pin& upstream) override;
    Status Finish() override;
    void StartSegment(ReferenceTime start, ReferenceTime stop) override;
    void Reset() override;

private:
    Status SendBytes(std::vector<std::uint8_t>& bytes);

    std::int32_t source_rate_ = 0;
    std::int32_t source_channels_ = 0;
    std::int32_t source_bits_ = 16;
    std::unique_ptr<platform::media::AudioConverter> converter_;
    std::int32_t target_rate_ = 0;
    std::int32_t target_frame_bytes_ = 0;
    /// Where the next output starts, from the first input sample's time and the frames made since.
    std::optional<ReferenceTime> first_start_;
    std::int64_t frames_out_ = 0;
    MediaSample out_;
};

}  // namespace DirectShow
