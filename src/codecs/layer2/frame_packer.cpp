/*
 * Lays a coded frame out as bits: sync, format fields, checksum, allocation and selection codes,
 * scale factors, samples. The functions for the fields under the checksum accept either a bit
 * writer or a checksum writer, so both see the same values in the same order. A band with
 * allocation 0 takes up nothing beyond its allocation field.
 */
#include "codecs/layer2/frame_packer.h"

#include "codecs/bit_writer.h"
#include "core/media/mpeg_audio.h"
#include "core/util/crc16.h"

namespace layer2 {
namespace {

// The header fields that never change.
constexpr unsigned kMPEG1 = 1;
constexpr unsigned kLayerII = 0b10;
// The bit is inverted: 0 announces a checksum.
constexpr unsigned kCRCFollows = 0;
constexpr unsigned kPrivateBit = 0;
constexpr unsigned kStereoMode = 0;
constexpr unsigned kNoModeExtension = 0;
constexpr unsigned kCopyrighted = 1;
constexpr unsigned kOriginal = 1;
constexpr unsigned kNoEmphasis = 0;

/// Takes fields as the bit writer does, and keeps only their checksum.
class CRCWriter {
public:
    void PutBits(std::uint32_t value, int count) { crc_ = Crc16Step(crc_, value, count); }

    std::uint16_t CRC() const { return crc_; }

private:
    // Decoders start from all ones too, so another value would make every frame look damaged.
    std::uint16_t crc_ = 0xFFFF;
};

void PutSync(BitWriter& out) {
    out.PutBits(mpeg_audio::kSyncWord, mpeg_audio::kSyncBits);
    out.PutBits(kMPEG1, 1);
    out.PutBits(kLayerII, 2);
    out.PutBits(kCRCFollows, 1);
}

void PutFormat(auto& out, const FrameHeader& header) {
    out.PutBits(header.bit_rate_index, 4);
    out.PutBits(header.sampling_frequency_index, 2);
    out.PutBits(header.padding, 1);
    out.PutBits(kPrivateBit, 1);
    out.PutBits(kStereoMode, 2);
    out.PutBits(kNoModeExtension, 2);
    out.PutBits(kCopyrighted, 1);
    out.PutBits(kOriginal, 1);
    out.PutBits(kNoEmphasis, 2);
}

// All allocation codes go before the first selection code, because a decoder must know which bands
// are sent before it can tell whose selection codes follow.
void PutAllocationAndScfsi(auto& out, std::span<const Band> bands) {
    for (const Band& band : bands) out.PutBits(band.allocation, band.row->field_bits);
    for (const Band& band : bands) {
        if (band.IsSent()) out.PutBits(static_cast<std::uint32_t>(band.scfsi), kScfsiBits);
    }
}

void PutScaleFactors(BitWriter& out, const Band& band) {
    for (int part = 0; part < kParts; ++part) {
        // Part 1 has an index of its own in the stream only when nothing is shared; when either
        // pair is shared, parts 0 and 2 are sent.
        if (SendsScaleFactor(band.scfsi, part)) out.PutBits(band.scale_indices[part], kScaleFactorBits);
    }
}

void PutSampleGroup(BitWriter& out, const Band& band, int first) {
    const AllocEntry& quantiser = band.Quantiser();
    const auto codes = std::span(band.codes).subspan(first, kSamplesPerGroup);
    if (quantiser.group == kSamplesPerGroup) {
        for (const std::uint32_t code : codes) out.PutBits(code, quantiser.bits);
    } else {
        // Three codes share one word as digits in base `steps`, the first being the lowest. With 3
        // steps, codes 2, 0 and 1 give 2 + 3 * (0 + 3 * 1) = 11, and the largest word is 26.
        out.PutBits(codes[0] + quantiser.steps * (codes[1] + quantiser.steps * codes[2]), quantiser.bits);
    }
}

}  // namespace

std::uint16_t CalcCRC(const FrameHeader& header, std::span<const Band> bands) {
    CRCWriter covered;
    PutFormat(covered, header);
    PutAllocationAndScfsi(covered, bands);
    return covered.CRC();
}

std::vector<std::uint8_t> PackFrame(const FrameHeader& header, std::span<const Band> bands, int size) {
    BitWriter out;
    PutSync(out);
    PutFormat(out, header);
    // The checksum precedes most of what it covers, so it is worked out in a separate pass.
    out.PutBits(CalcCRC(header, bands), kCRCBits);
    PutAllocationAndScfsi(out, bands);
    for (const Band& band : bands) {
        if (band.IsSent()) PutScaleFactors(out, band);
    }
    // Samples are interleaved: each of the 12 rounds takes three from every sent band.
    for (int first = 0; first < kSamplesPerSubband; first += kSamplesPerGroup) {
        for (const Band& band : bands) {
            if (band.IsSent()) PutSampleGroup(out, band, first);
        }
    }

    std::vector<std::uint8_t> frame = out.TakeBytes();
    // This would also cut off a frame that is too long, so the allocation must have kept to the
    // same size.
    frame.resize(size);
    return frame;
}

}  // namespace layer2
