/*
 * Codes one frame at a time: filtering and masking for each channel, then scale factors, their
 * sharing, bit allocation, quantising and packing. The stages hand their results on in the fields
 * of the same bands, so each relies on those before it. Filter history and the padding balance
 * carry over between calls, so a coder serves a single stream, with its frames in order.
 */
#include "codecs/layer2/frame_coder.h"

#include <algorithm>

#include "codecs/layer2/bit_allocation.h"
#include "codecs/layer2/frame_packer.h"
#include "codecs/layer2/quantiser.h"
#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"
#include "core/media/mpeg_audio.h"

namespace layer2 {
namespace {

constexpr int kBitsPerSlot = 8;

int SmpFrqIndex(std::int32_t sample_rate) {
    const auto& rates = mpeg_audio::kSamplingRates;
    const auto found = std::ranges::find(rates, static_cast<std::uint32_t>(sample_rate));
    if (sample_rate == 0 || found == rates.end()) {
        DebugPrintf("SmpFrqIndex: %d is not a legal sample rate\n", sample_rate);
        QK_X::ThrowDVDErr(msg::kBadSampleRateCode, "MPEG audio needs a sample rate of 32, 44.1 or 48 kHz.");
    }
    return found - rates.begin();
}

int BitrateIndex(std::int32_t kbit_rate) {
    const auto& rates = mpeg_audio::kLayer2BitRates;
    const auto found = std::ranges::find(rates, kbit_rate);
    // An unlisted rate is no error: it gets the free format index, and the frame size still
    // follows from the rate itself.
    return found == rates.end() ? kFreeFormatIndex : found - rates.begin();
}

}  // namespace

FrameSizes::FrameSizes(std::int32_t kbit_rate, std::int32_t sample_rate) {
    const double milliseconds = kSamplesPerFrame / (sample_rate / 1000.0);
    const double average_slots = milliseconds * (static_cast<double>(kbit_rate) / kBitsPerSlot);
    // At 192 kbit/s and 44,100 Hz a frame lasts 26.12 ms and averages 626.94 bytes, so 626 are
    // whole and 0.94 is the fraction.
    whole_slots_ = static_cast<int>(average_slots);
    fractional_slots_ = average_slots - whole_slots_;
    slot_lag_ = -fractional_slots_;
}

bool FrameSizes::PadNextFrame() {
    // The lag stays between -1 and 0. With a fraction of 0.94 it starts at -0.94 and each padded
    // frame adds 0.06; once it is above -0.06, one frame goes unpadded and takes it back down by
    // 0.94. With a fraction of 0 no frame is padded.
    const bool padding = slot_lag_ <= fractional_slots_ - 1;
    slot_lag_ += padding - fractional_slots_;
    return padding;
}

// The order of the members matters: the header's index lookup rejects a sample rate of 0 before
// the frame sizes divide by it, and the bands point into `alloc_`, which must exist first and stay
// in place.
FrameCoder::FrameCoder(std::int32_t kbit_rate, std::int32_t sample_rate)
    : header_{BitrateIndex(kbit_rate), SmpFrqIndex(sample_rate)},
      sizes_(kbit_rate, sample_rate),
      alloc_(ReadAllocTable(PickAllocTable(header_))),
      bands_(MakeBands(alloc_)),
      model_(sample_rate) {
    if (sizes_.WholeSlots() * kBitsPerSlot < FixedBits(bands_))
        QK_X::Throw(msg::kBadEncodeParameters, "The bit rate is too low for MPEG audio.");
}

std::vector<std::uint8_t> FrameCoder::Encode(const FramePCM& pcm) {
    // Call this once for each frame, as it moves the balance on. The flag must be set before
    // packing, since the checksum covers it.
    header_.padding = sizes_.PadNextFrame();
    const int slots = sizes_.WholeSlots() + header_.padding;

    for (int channel = 0; channel < kChannels; ++channel) {
        SplitIntoSubbands(pcm, channel);
        MeasureMasking(pcm, channel);
    }
    std::ranges::for_each(bands_, CalcScaleFactors);
    std::ranges::for_each(bands_, ChooseScfsi);
    AllocateBits(bands_, slots * kBitsPerSlot);
    std::ranges::for_each(bands_, QuantiseSamples);
    return PackFrame(header_, bands_, slots);
}

void FrameCoder::SplitIntoSubbands(const FramePCM& pcm, int channel) {
    for (int i = 0; i < kSamplesPerSubband; ++i) {
        // 36 blocks of 32 samples make up the 1,152 of a frame; each block yields one sample for
        // every subband.
        const auto block = std::span(pcm[channel]).subspan(i * kSubbands).first<kSubbands>();
        const FilterBank::SubbandSamples samples = filter_banks_[channel].Analyse(block);
        // Subbands at or above the table's limit have no band, so their samples are dropped here.
        for (int subband = 0; subband < std::ssize(alloc_); ++subband)
            BandAt(subband, channel).samples[i] = samples[subband];
    }
}

void FrameCoder::MeasureMasking(const FramePCM& pcm, int channel) {
    const MPAPsychoModel2::Ratios ratios = model_.Analyse(pcm[channel], channel);
    for (int subband = 0; subband < std::ssize(alloc_); ++subband)
        BandAt(subband, channel).smr = ratios[subband];
}

}  // namespace layer2
