#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pipes/data_pin.h"
#include "pipes/filter.h"

class MPALayer2Encoder;

namespace DidedPipes {

/// Converts the sample rate of interleaved signed 16-bit little-endian PCM by linear interpolation: output
/// frame k lies between input frames ⌊k × step⌋ and the next, step being input rate ÷ output rate. The
/// position carries over from call to call, so an output frame whose right-hand neighbour has not arrived
/// yet comes with a later call. `Process` counts input frames consumed.
class SRClinterp : public FilterSync {
public:
    SRClinterp() : input_(this), output_(this) {}

    /// Throws `std::invalid_argument` for equal rates and `std::out_of_range` for one of 65,535 Hz or more.
    void SetRates(std::uint32_t input_rate, std::uint32_t output_rate);
    void SetChannels(std::uint32_t channels) { channels_ = channels; }

    /// Starts at input frame 0. The input ring's capacity must hold whole frames, so that none straddles
    /// its end.
    void Prepare() override;
    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;

    IDataPin& GetInput() { return input_; }
    ODataPin& GetOutput() { return output_; }

private:
    std::size_t FrameBytes() const { return 2 * std::size_t{channels_}; }

    IDataPin input_;
    ODataPin output_;
    std::uint32_t input_rate_ = 1;
    std::uint32_t output_rate_ = 1;
    std::uint32_t channels_ = 1;
    double position_ = 0;
    double step_ = 1;
    std::int64_t consumed_ = 0;
    std::vector<std::int16_t> previous_;
};

/// Reorders the bytes of pairs of PCM sample frames: 16-bit samples change byte order, and 24-bit stereo
/// in the grouping of DVD-Video LPCM (the upper 16 bits of L0 R0 L1 R1, most significant byte first, then
/// their low bytes) becomes four 3-byte little-endian samples.
class PCMSwapper {
public:
    /// Throws for a rate other than 48,000 or 44,100 Hz, other depths than 16 and 24 bits, and other than
    /// mono or stereo; 24-bit mono is refused too.
    PCMSwapper(std::uint32_t sample_rate, std::uint32_t bits, std::uint32_t channels);
    virtual ~PCMSwapper() = default;

    /// Bytes in a pair of sample frames.
    std::size_t GroupSize() const { return group_size_; }
    /// Reorders the whole groups of `bytes` in place and answers their number.
    std::size_t Reorder(std::span<std::uint8_t> bytes) const;

private:
    std::uint32_t channels_;
    std::uint32_t bits_;
    std::size_t group_size_;
};

/// A filter over `PCMSwapper`; `Process` counts pairs of sample frames.
class PCMSampleSwapper : public FilterSync {
public:
    PCMSampleSwapper(std::uint32_t bits, std::uint32_t sample_rate, std::uint32_t channels);

    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;

    IDataPin& GetInput() { return input_; }
    ODataPin& GetOutput() { return output_; }

private:
    IDataPin input_;
    ODataPin output_;
    PCMSwapper swapper_;
};

/// Encodes 16-bit stereo PCM as MPEG-1 Layer II. Each filter has an encoder of its own, so several may
/// run side by side. `Process` encodes every whole frame of 1,152 sample pairs that its input holds and
/// answers 0; a partial frame waits in the input.
class StereoPCMMPAEncoder : public FilterSync {
public:
    StereoPCMMPAEncoder();
    ~StereoPCMMPAEncoder() override;

    /// Before the first `Process`. `bit_rate` is in bit/s; a sample rate other than 32,000, 44,100 or
    /// 48,000 Hz is refused before anything is written.
    void SetFormat(std::int32_t bit_rate, std::int32_t sample_rate);

    std::int64_t Process(OpenTickler tickler, std::int64_t count) override;
    /// Writes out what the encoder still holds.
    void Finish() override;

    IDataPin& GetInput() { return input_; }
    ODataPin& GetOutput() { return output_; }

private:
    IDataPin input_;
    ODataPin output_;
    std::unique_ptr<MPALayer2Encoder> encoder_;
    bool started_ = false;
};

}  // namespace DidedPipes
