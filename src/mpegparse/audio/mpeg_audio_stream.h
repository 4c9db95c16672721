#pragma once

#include "mpegparse/audio/bit_rate_stream.h"
#include "mpegparse/syntax/audio_frame_header.h"

/// An MPEG audio stream, whose bit rate is read as that of MPEG-1 Layer II. At 44.1 kHz the frames differ by
/// a byte of padding, so the grid only approximates their positions.
class mpeg_audio_stream : public bit_rate_stream {
public:
    explicit mpeg_audio_stream(rt_stream* source);

    // Of the first frame.
    MPEGSystemStreamParser::AudioLayer GetLayer() const { return layer_; }
    bool IsPadded() const { return padded_; }
    /// Free format for a rate that Layer II does not list.
    unsigned GetBitRateIndex() const;

    AudioFormatCode GetFormatCode() const override { return AudioFormatCode::MPEG; }
    std::uint32_t GetSamplesPerFrame() const override {
        return AudioSamplesPerFrame(MPEGSystemStreamParser::AudioLayer::II);
    }
    std::int32_t SetSampleRate(double rate) override { return SetMPEG1SampleRate(rate); }

private:
    bool BeginsWithSync(ByteSpan bytes) const override {
        return MPEGSystemStreamParser::BeginsWithAudioSync(bytes);
    }
    bool AllowsGapAfter(std::size_t length) const override { return length == 0; }
    Measure TakeFormat(ByteSpan frame) override;
    Measure LocateIn(ByteSpan head) override;
    void Recompute() override;

    MPEGSystemStreamParser::AudioLayer layer_ = MPEGSystemStreamParser::AudioLayer::II;
    bool padded_ = false;
};
