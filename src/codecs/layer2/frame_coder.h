#pragma once

#include "codecs/layer2/filter_bank.h"
#include "codecs/layer2/psycho_model.h"

namespace layer2 {

/// The samples of one frame, by channel.
using FramePCM = std::array<std::array<std::int16_t, kSamplesPerFrame>, kChannels>;

/// Keeps the bit rate where a frame's share of it is no whole number of bytes, by padding some with one more.
class FrameSizes {
public:
    FrameSizes(std::int32_t kbit_rate, std::int32_t sample_rate);

    /// In bytes, without padding.
    int WholeSlots() const { return whole_slots_; }
    bool PadNextFrame();

private:
    int whole_slots_ = 0;
    double fractional_slots_ = 0;
    double slot_lag_ = 0;
};

/// Codes the frames of one stream, in order.
class FrameCoder {
public:
    /// Throws for a sample rate that MPEG-1 does not have, and for a bit rate too low for an empty frame.
    FrameCoder(std::int32_t kbit_rate, std::int32_t sample_rate);
    FrameCoder(const FrameCoder&) = delete;
    FrameCoder& operator=(const FrameCoder&) = delete;

    std::vector<std::uint8_t> Encode(const FramePCM& pcm);

private:
    void SplitIntoSubbands(const FramePCM& pcm, int channel);
    void MeasureMasking(const FramePCM& pcm, int channel);
    Band& BandAt(int subband, int channel) { return bands_[subband * kChannels + channel]; }

    FrameHeader header_;
    FrameSizes sizes_;
    const AllocTable alloc_;
    std::vector<Band> bands_;
    std::array<FilterBank, kChannels> filter_banks_;
    MPAPsychoModel2 model_;
};

}  // namespace layer2
