/*
 * Turns the values that a stream's description stores into the codes of the DVD-Video attribute
 * records. The functions share no state and can be called in any order. Where the codes run in
 * sequence, `CodeOf` looks the value up in a constant array, and elsewhere a comparison picks the
 * code. A value without a code ends in an exception, a fallback code or an assumed 4:3, depending
 * on the function and, for some, on the compliance level.
 */
#include "dvd/ifo/attribute_codes.h"

#include <algorithm>
#include <array>

#include "core/errors/ifo_messages.h"
#include "core/errors/qk_x.h"
#include "core/media/frame_sizes.h"

namespace {

enum Compression : std::uint32_t { kMpeg1, kMpeg2 };
enum VideoFormat : std::uint32_t { k625Lines = 1, k525Lines = 2 };
enum Aspect : std::uint32_t {
    kUnknownAspect = 0,
    k4By3 = 1,
    k16By9 = 2,
    k4By3Pels625 = 7,
    k4By3Pels525 = 11
};
using enum AssetComplianceLevel;

constexpr std::uint32_t k525LinesCode = 0;
constexpr std::uint32_t k625LinesCode = 1;
constexpr std::uint32_t k4By3Code = 0;
constexpr std::uint32_t k16By9Code = 3;
constexpr std::uint32_t kNoDisplayConversionCode = 3;
constexpr std::uint32_t kOtherResolutionCode = 7;
constexpr std::uint32_t kOtherQuantizationCode = 15;

using Size = std::pair<std::uint32_t, std::uint32_t>;

// In these three, a value's index is its code.
constexpr std::array<Size, 4> SizesOf(std::uint32_t lines) {
    constexpr std::uint32_t kFull = frame_size::kFullWidth, kCropped = frame_size::kCroppedWidth;
    constexpr std::uint32_t kHalf = frame_size::kHalfWidth;
    return {{{kFull, lines}, {kCropped, lines}, {kHalf, lines}, {kHalf, lines / 2}}};
}
constexpr std::array<Size, 4> kSizesOf525Lines = SizesOf(frame_size::kNTSCHeight);
constexpr std::array<Size, 4> kSizesOf625Lines = SizesOf(frame_size::kPALHeight);
constexpr std::array<std::uint16_t, 3> kSampleSizes = {16, 20, 24};

// The result is the position of the first match, so `otherwise` has to lie beyond the last index
// to stay distinguishable from a real code.
std::uint32_t CodeOf(const auto& values, const auto& value, std::uint32_t otherwise) {
    const auto found = std::ranges::find(values, value);
    return found == values.end() ? otherwise : found - values.begin();
}

bool Is4By3(std::uint32_t aspect) {
    return aspect == k4By3 || aspect == k4By3Pels625 || aspect == k4By3Pels525;
}

}  // namespace

std::uint32_t VideoCompressionModeCode(std::uint32_t compression) {
    if (compression != kMpeg1 && compression != kMpeg2) QK_X::Throw(msg::kIllegalAspectRatio);
    return compression;
}

std::uint32_t VideoAspectRatioCode(std::uint32_t aspect, AssetComplianceLevel compliance) {
    if (aspect == k16By9) return k16By9Code;
    if (Is4By3(aspect)) return k4By3Code;

    // Only these two levels let an unknown aspect pass as 4:3. A value such as 5 throws at every
    // level.
    const bool may_assume = compliance == DefaultAspect || compliance == LowRate;
    if (aspect != kUnknownAspect || !may_assume) QK_X::Throw(msg::kIllegalAspectRatio);
    return k4By3Code;
}

std::uint32_t MenuAspectRatioCode(std::uint32_t aspect) { return aspect == k16By9 ? k16By9Code : k4By3Code; }

std::uint32_t DisplayModeCode(std::uint32_t compression, std::uint32_t aspect, std::uint32_t declared) {
    // For MPEG-1 the declared mode is ignored, even at 16:9, which gives 0.
    if (compression == kMpeg1) return Is4By3(aspect) ? kNoDisplayConversionCode : 0;
    if (aspect == k4By3) return kNoDisplayConversionCode;
    return aspect == k16By9 ? declared : 0;
}

// Narrower than `Is4By3`: the MPEG-1 pixel aspects 7 and 11 do not count here.
bool CanBeLetterboxed(std::uint32_t aspect) { return aspect == k4By3; }

std::uint32_t TVSystemCode(std::uint32_t video_format) {
    if (video_format != k625Lines && video_format != k525Lines) QK_X::Throw(msg::kIllegalVideoFormat);
    // The stored numbers and the codes run in opposite order: 1 (625 lines) becomes 1, but 2 (525
    // lines) becomes 0.
    return video_format == k625Lines ? k625LinesCode : k525LinesCode;
}

std::uint32_t PictureResolutionCode(std::uint32_t width, std::uint32_t height, std::uint32_t video_format,
                                    AssetComplianceLevel compliance) {
    if (video_format != k625Lines && video_format != k525Lines) QK_X::Throw(msg::kIllegalVideoType);

    // Only the sizes of the given video format are searched, so a 525-line picture declared as 625
    // lines finds no match.
    const auto& sizes = video_format == k625Lines ? kSizesOf625Lines : kSizesOf525Lines;
    const std::uint32_t code = CodeOf(sizes, Size{width, height}, kOtherResolutionCode);
    if (code == kOtherResolutionCode && compliance == Strict) QK_X::Throw(msg::kIllegalPictureResolution);
    return code;
}

std::uint32_t LPCMQuantizationCode(std::uint16_t bits_per_sample) {
    // 20 bits is at index 1 and gives 1, while 18 bits is not listed and gives 15. Nothing throws
    // here.
    return CodeOf(kSampleSizes, bits_per_sample, kOtherQuantizationCode);
}
