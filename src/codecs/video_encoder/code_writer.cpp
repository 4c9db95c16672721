#include "codecs/video_encoder/code_writer.h"

#include <bit>
#include <cstdlib>
#include <span>
#include <utility>

#include "codecs/mpeg_video/block_tables.h"
#include "codecs/simple_exception.h"
#include "codecs/video_encoder/encoder_parameters.h"
#include "core/util/string_printf.h"

namespace MpegVideo {
namespace {

constexpr int kIntraVlcFormat = 0;
constexpr int kLargestCodedLevel = 40;

/// By run and level. A pair without a code of its own has length 0.
constexpr auto kCodeOfPair = [] {
    std::array<std::array<Code, kLargestCodedLevel + 1>, kBlockArea> table{};
    for (const CoefficientCode& pair : kCoefficientCodes)
        table[pair.run][pair.level] = pair.by_format[kIntraVlcFormat];
    return table;
}();

}  // namespace

void PutDcDifference(BitWriter& bits, Syntax syntax, Component component, int difference) {
    if (std::abs(difference) > LargestLevel(syntax))
        throw simple_exception(StringPrintf("DC value out of range (%d)\n", difference));

    const int size = std::bit_width(static_cast<unsigned>(std::abs(difference)));
    PutCode(bits, (component == kLuma ? kLumaDcSizeCodes : kChromaDcSizeCodes)[size]);
    bits.PutBits(difference < 0 ? difference + (1 << size) - 1 : difference, size);
}

void PutCoefficient(BitWriter& bits, Syntax syntax, int run, int level) {
    const int magnitude = std::abs(level);
    if (run < 0 || run >= kBlockArea || magnitude == 0 || magnitude > LargestLevel(syntax))
        throw simple_exception(StringPrintf("AC value out of range (run=%d, signed_level=%d)\n", run, level));

    const Code code = magnitude <= kLargestCodedLevel ? kCodeOfPair[run][magnitude] : Code{};
    if (code.length == 0) return PutEscapedCoefficient(bits, syntax, run, level);
    PutCode(bits, code);
    bits.PutFlag(level < 0);
}

void PutEscapedCoefficient(BitWriter& bits, Syntax syntax, int run, int level) {
    PutCode(bits, kCoefficientEscape);
    bits.PutBits(run, 6);
    if (syntax == Syntax::Mpeg2) return bits.PutBits(level, 12);

    if (std::abs(level) > INT8_MAX) bits.PutBits(level > 0 ? kLongPositiveLevel : kLongNegativeLevel, 8);
    bits.PutBits(level, 8);
}

void PutAcCoefficients(BitWriter& bits, Syntax syntax, const Block& levels) {
    int run = 0;
    for (const int position : std::span(kZigZagScan).subspan(1)) {
        if (levels[position] == 0)
            ++run;
        else
            PutCoefficient(bits, syntax, std::exchange(run, 0), levels[position]);
    }
    PutCode(bits, kEndOfBlock[kIntraVlcFormat]);
}

}  // namespace MpegVideo
