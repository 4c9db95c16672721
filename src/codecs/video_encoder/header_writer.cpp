#include "codecs/video_encoder/header_writer.h"

#include <algorithm>

#include "codecs/mpeg_video/block_tables.h"
#include "core/util/arithmetic.h"
#include "core/util/clock_ticks.h"

namespace MpegVideo {
namespace {

constexpr double kVbvTicksPerSecond = kTicksPerSecond / kTicksPer90kHz;
constexpr std::uint32_t kMainProfileAtMainLevel = 0x48;
constexpr std::uint32_t kSmpte170M = 6;
constexpr std::uint32_t kTimeCodeZero = 0x1000;  // all but its marker bit
constexpr std::uint32_t kUnusedFCodes = 0xFFFF;

std::uint32_t VbvBufferSize(Syntax syntax) { return syntax == Syntax::Mpeg2 ? 112 : 1023; }

std::uint32_t BitRateValue(const EncoderParameters& parameters) {
    return DivideRoundingUp(parameters.bit_rate, kBitRateUnit);
}

/// The ticks from now until the decoder's buffer is seven eighths full.
std::uint32_t VbvDelay(const EncoderParameters& parameters, std::size_t bits_written) {
    const double bit_rate = parameters.bit_rate;
    const double decoding_time =
        VbvBufferSize(parameters.syntax) * kVbvBufferUnit * 7 / 8 * kVbvTicksPerSecond / bit_rate;
    const double delay = decoding_time - static_cast<double>(bits_written) / bit_rate * kVbvTicksPerSecond;
    return static_cast<std::uint32_t>(std::clamp(delay, 0.0, 65'535.0));
}

void PutMarker(BitWriter& bits) { bits.PutFlag(true); }

void StartExtension(BitWriter& bits, ExtensionId id) {
    PutStartCode(bits, start_code::kExtension);
    bits.PutBits(static_cast<std::uint32_t>(id), 4);
}

void PutSequenceHeader(BitWriter& bits, const EncoderParameters& parameters) {
    PutStartCode(bits, start_code::kSequenceHeader);
    bits.PutBits(parameters.width, 12);
    bits.PutBits(parameters.height, 12);
    bits.PutBits(parameters.aspect_ratio_information, 4);
    bits.PutBits(parameters.frame_rate_code, 4);
    bits.PutBits(BitRateValue(parameters), 18);
    PutMarker(bits);
    bits.PutBits(VbvBufferSize(parameters.syntax), 10);
    bits.PutFlag(false);  // constrained_parameters_flag
    bits.PutFlag(true);   // load_intra_quantiser_matrix
    for (const int position : kZigZagScan) bits.PutBits(kDefaultIntraMatrix[position], 8);
    bits.PutFlag(false);  // load_non_intra_quantiser_matrix
}

void PutSequenceExtension(BitWriter& bits, const EncoderParameters& parameters) {
    StartExtension(bits, ExtensionId::Sequence);
    bits.PutBits(kMainProfileAtMainLevel, 8);
    bits.PutFlag(parameters.progressive_sequence);
    bits.PutBits(static_cast<std::uint32_t>(ChromaFormat::Yuv420), 2);
    bits.PutBits(parameters.width >> 12, 2);
    bits.PutBits(parameters.height >> 12, 2);
    bits.PutBits(BitRateValue(parameters) >> 18, 12);
    PutMarker(bits);
    bits.PutBits(VbvBufferSize(parameters.syntax) >> 10, 8);
    bits.PutFlag(false);  // low_delay
    bits.PutBits(0, 7);   // frame_rate_extension_n and _d
}

void PutSequenceDisplayExtension(BitWriter& bits, const EncoderParameters& parameters) {
    StartExtension(bits, ExtensionId::SequenceDisplay);
    bits.PutBits(parameters.video_format, 3);
    bits.PutFlag(true);           // colour_description
    bits.PutBits(kSmpte170M, 8);  // colour_primaries
    bits.PutBits(kSmpte170M, 8);  // transfer_characteristics
    bits.PutBits(kSmpte170M, 8);  // matrix_coefficients
    bits.PutBits(parameters.display_width, 14);
    PutMarker(bits);
    bits.PutBits(parameters.height, 14);
}

void PutGroupHeader(BitWriter& bits) {
    PutStartCode(bits, start_code::kGroup);
    bits.PutBits(kTimeCodeZero, 25);
    bits.PutFlag(true);   // closed_gop
    bits.PutFlag(false);  // broken_link
}

void PutPictureCodingExtension(BitWriter& bits, const EncoderParameters& parameters) {
    StartExtension(bits, ExtensionId::PictureCoding);
    bits.PutBits(kUnusedFCodes, 16);
    bits.PutBits(0, 2);  // intra_dc_precision: 8 bits
    bits.PutBits(static_cast<std::uint32_t>(PictureStructure::Frame), 2);
    bits.PutFlag(!parameters.progressive_sequence);  // top_field_first
    bits.PutFlag(true);                              // frame_pred_frame_dct
    bits.PutFlag(false);                             // concealment_motion_vectors
    bits.PutFlag(false);                             // q_scale_type
    bits.PutFlag(false);                             // intra_vlc_format
    bits.PutFlag(false);                             // alternate_scan
    bits.PutFlag(false);                             // repeat_first_field
    bits.PutFlag(true);                              // chroma_420_type
    bits.PutFlag(true);                              // progressive_frame
    bits.PutFlag(false);                             // composite_display_flag
}

}  // namespace

void PutStartCode(BitWriter& bits, std::uint8_t code) {
    bits.Align();
    bits.PutBits(kStartCodePrefix, 24);
    bits.PutBits(code, 8);
}

void PutSequenceHeaders(BitWriter& bits, const EncoderParameters& parameters) {
    PutSequenceHeader(bits, parameters);
    if (parameters.syntax == Syntax::Mpeg2) {
        PutSequenceExtension(bits, parameters);
        PutSequenceDisplayExtension(bits, parameters);
    }
    PutGroupHeader(bits);
}

void PutPictureHeaders(BitWriter& bits, const EncoderParameters& parameters) {
    PutStartCode(bits, start_code::kPicture);
    const std::uint32_t vbv_delay = VbvDelay(parameters, bits.BitCount());
    bits.PutBits(0, 10);  // temporal_reference
    bits.PutBits(static_cast<std::uint32_t>(PictureType::I), 3);
    bits.PutBits(vbv_delay, 16);
    bits.PutFlag(false);  // extra_bit_picture
    if (parameters.syntax == Syntax::Mpeg2) PutPictureCodingExtension(bits, parameters);
}

}  // namespace MpegVideo
