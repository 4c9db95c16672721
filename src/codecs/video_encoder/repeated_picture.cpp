#include "codecs/video_encoder/repeated_picture.h"

#include "codecs/video_encoder/code_writer.h"

namespace MpegVideo {
namespace {

// Any scale will do for macroblocks that code no coefficients; 0 is forbidden.
constexpr std::uint32_t kQuantiserScaleCode = 1;

void PutAddressIncrement(BitWriter& bits, int increment) {
    for (; increment > std::ssize(kAddressIncrementCodes); increment -= std::ssize(kAddressIncrementCodes))
        PutCode(bits, kMacroblockEscape);
    PutCode(bits, kAddressIncrementCodes[increment - 1]);
}

// Predicted by a vector of zero, with no coefficients. A frame picture that predicts by frames only, as
// frame_pred_frame_dct says, sends no frame_motion_type; f_code 1 sends no residual of the vector.
void PutCopiedMacroblock(BitWriter& bits, int increment) {
    constexpr MacroblockTypeCode kCopied = kPMacroblockTypes[2];
    static_assert(kCopied.flags == kMotionForward);
    PutAddressIncrement(bits, increment);
    PutCode(bits, kCopied.code);
    PutCode(bits, kMotionCodes.front());  // horizontal
    PutCode(bits, kMotionCodes.front());  // vertical
}

}  // namespace

std::vector<std::uint8_t> EncodeRepeatedPicture(const EncoderParameters& parameters, PictureFields picture) {
    picture.type = PictureType::P;
    BitWriter bits;
    PutPictureHeaders(bits, parameters, picture);
    const FrameGeometry geometry = parameters.Geometry();
    for (int row = 0; row < geometry.macroblocks_down; ++row) {
        PutStartCode(bits, start_code::kFirstSlice + row);
        bits.PutBits(kQuantiserScaleCode, 5);
        bits.PutFlag(false);  // extra_bit_slice
        // A slice may skip neither its first macroblock nor its last.
        PutCopiedMacroblock(bits, 1);
        if (geometry.macroblocks_across > 1) PutCopiedMacroblock(bits, geometry.macroblocks_across - 1);
    }
    return bits.TakeBytes();
}

}  // namespace MpegVideo
