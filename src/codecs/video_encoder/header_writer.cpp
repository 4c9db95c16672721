#include "codecs/video_encoder/header_writer.h"

#include <algorithm>

#include "codecs/mpeg_video/block_tables.h"
#include "core/util/arithmetic.h"
#include "core/util/clock_ticks.h"

namespace MpegVideo {
namespace {

constexpr double kVbvTicksPerSecond = k90kHzTicksPerSecond;
constexpr std::uint32_t kMainProfileAtMainLevel = 0x48;
constexpr std::uint32_t kSmpte170M = 6;
constexpr std::uint32_t kTimeCodeZero = 0x1000;  // all but its marker bit
constexpr std::size_t kStartCodeBits = 32;
constexpr std::uint32_t kUnusedFCode = 15;
// The shortest range of motion vectors, enough for vectors of zero.
constexpr std::uint32_t kShortestFCode = 1;
// MPEG-2's value of the picture header's forward_f_code, which its coding extension replaces.
constexpr std::uint32_t kMpeg2ForwardFCode = 7;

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

void PutPictureCodingExtension(BitWriter& bits, const PictureFields& picture) {
    StartExtension(bits, ExtensionId::PictureCoding);
    const std::uint32_t forward = picture.type == PictureType::P ? kShortestFCode : kUnusedFCode;
    for (const std::uint32_t f_code : {forward, forward, kUnusedFCode, kUnusedFCode}) bits.PutBits(f_code, 4);
    bits.PutBits(0, 2);  // intra_dc_precision: 8 bits
    bits.PutBits(static_cast<std::uint32_t>(PictureStructure::Frame), 2);
    bits.PutFlag(picture.top_field_first);
    bits.PutFlag(true);                       // frame_pred_frame_dct
    bits.PutFlag(false);                      // concealment_motion_vectors
    bits.PutFlag(false);                      // q_scale_type
    bits.PutFlag(false);                      // intra_vlc_format
    bits.PutFlag(false);                      // alternate_scan
    bits.PutFlag(false);                      // repeat_first_field
    bits.PutFlag(picture.progressive_frame);  // chroma_420_type
    bits.PutFlag(picture.progressive_frame);  // progressive_frame
    bits.PutFlag(false);                      // composite_display_flag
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
    // From the end of the picture's start code, which begins on a byte.
    const std::size_t start_code_end = RoundUpToMultiple(bits.BitCount(), 8) + kStartCodeBits;
    const std::uint32_t vbv_delay = VbvDelay(parameters, start_code_end);
    PutPictureHeaders(bits, parameters,
                      {.vbv_delay = vbv_delay, .top_field_first = !parameters.progressive_sequence});
}

void PutPictureHeaders(BitWriter& bits, const EncoderParameters& parameters, const PictureFields& picture) {
    PutStartCode(bits, start_code::kPicture);
    bits.PutBits(picture.temporal_reference, 10);
    bits.PutBits(static_cast<std::uint32_t>(picture.type), 3);
    bits.PutBits(picture.vbv_delay, 16);
    if (picture.type == PictureType::P) {
        bits.PutFlag(false);  // full_pel_forward_vector
        bits.PutBits(parameters.syntax == Syntax::Mpeg2 ? kMpeg2ForwardFCode : kShortestFCode, 3);
    }
    bits.PutFlag(false);  // extra_bit_picture
    if (parameters.syntax == Syntax::Mpeg2) PutPictureCodingExtension(bits, picture);
}

}  // namespace MpegVideo
