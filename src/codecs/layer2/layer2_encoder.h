#pragma once

#include <cstdint>
#include <memory>

class buffered_rt_stream;
class rt_stream;

namespace layer2 {
class FrameCoder;
}

/// Encodes stereo PCM as an MPEG-1 Layer II elementary stream, with a CRC in every frame. Encoders share
/// nothing, so several may run side by side. They need the files that docs/layer2-tables.md describes.
///
///     MPALayer2Encoder encoder;
///     encoder.Setup(192'000, 48'000);
///     encoder.Open(pcm, output);
///     while (Refill(pcm)) encoder.EncodeAvailableFrames();
///     encoder.Finish();
///
/// A call ahead of its turn throws `msg::kNotInitialized`, and a stream that fails has its status thrown.
class MPALayer2Encoder {
public:
    MPALayer2Encoder();
    ~MPALayer2Encoder();

    /// `bit_rate` is in bit/s and counts in whole thousands; one that Layer II does not list gives a stream
    /// in free format. `sample_rate` is 32,000, 44,100 or 48,000 Hz.
    void Setup(std::int32_t bit_rate, std::int32_t sample_rate);

    /// `input` holds pairs of 16-bit little-endian samples, left first. Both streams are borrowed until
    /// `Close`.
    void Open(rt_stream& input, rt_stream& output);

    /// Encodes the whole frames of 1,152 sample pairs that the input holds now, and leaves the rest in it.
    void EncodeAvailableFrames();

    /// Ends the stream with one zero byte and passes on all that is buffered.
    void Finish();

    /// Passes on what is buffered, with no word of a failure, and lets go of everything. Destruction does the
    /// same.
    void Close();

private:
    void ThrowUnlessOpen() const;

    std::unique_ptr<layer2::FrameCoder> coder_;
    rt_stream* input_ = nullptr;
    std::unique_ptr<buffered_rt_stream> output_;
};
