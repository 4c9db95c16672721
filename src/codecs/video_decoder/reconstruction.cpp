/*
 * Builds each macroblock in the current frame in two passes: prediction writes reference samples,
 * then the coded blocks are added on top. `Predict` splits the macroblock into areas according to
 * its motion type, and `PredictArea` copies one area for each colour component. Fields and frames
 * are views of the same planes, chosen by `PictureStructure`. The second field of a P picture can
 * read the first from the current frame, so that field has to be reconstructed before it.
 */
#include "codecs/video_decoder/reconstruction.h"

#include "codecs/mpeg_video/dct.h"

namespace MpegVideo {
namespace {

constexpr int kHalfHeight = kMacroblockSize / 2;
constexpr std::array kFields = {PictureStructure::TopField, PictureStructure::BottomField};

// The comparison serves as the index: the top field gives 1, the bottom field 0.
PictureStructure Opposite(PictureStructure field) { return kFields[field == kFields[0]]; }

/// A rectangle of `plane`, or one without samples when it does not lie inside.
PlaneView Window(const PlaneView& plane, int x, int y, int width, int height) {
    // Callers recognise the empty view by its null `samples`.
    if (x < 0 || y < 0 || x + width > plane.width || y + height > plane.height) return {};
    return {plane.Row(y) + x, plane.stride, width, height};
}

/// `source` is a sample wider or higher than `target` where the vector ends between samples.
void Interpolate(const PlaneView& source, const PlaneView& target, bool average) {
    // This is 0 or 1. At 0 both columns are the same sample, so one formula serves whole and half
    // positions: 10 and 13 give (10 + 13 + 10 + 13 + 2) >> 2 = 12, and four equal samples give
    // themselves.
    const int right = source.width - target.width;
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* upper = source.Row(y);
        const std::uint8_t* lower = source.Row(y + source.height - target.height);
        std::uint8_t* out = target.Row(y);
        for (int x = 0; x < target.width; ++x) {
            const int sample = (upper[x] + upper[x + right] + lower[x] + lower[x + right] + 2) >> 2;
            // The mean with the earlier prediction rounds up, so `target` must already hold that
            // prediction.
            out[x] = static_cast<std::uint8_t>(average ? (out[x] + sample + 1) >> 1 : sample);
        }
    }
}

}  // namespace

Reconstruction::Reconstruction(const Headers& headers, FrameStore& current, FrameStore& forward,
                               FrameStore& backward, bool second_field, int reduction)
    : picture_(headers.picture),
      geometry_(headers.sequence.Geometry()),
      current_(current),
      forward_(forward),
      backward_(backward),
      second_field_(second_field),
      reduction_(reduction) {}

void Reconstruction::Add(const Macroblock& macroblock) {
    if (macroblock.Has(kMotionForward)) Predict(macroblock, kForward, Blend::Replace);
    // Averaging needs the forward prediction in place. Without one, the frame still holds
    // unrelated samples, which have to be replaced.
    if (macroblock.Has(kMotionBackward))
        Predict(macroblock, kBackward, macroblock.Has(kMotionForward) ? Blend::Average : Blend::Replace);
    for (int i = 0; i < geometry_.BlocksPerMacroblock(); ++i) {
        // A block that is not coded keeps the bare prediction.
        if (macroblock.coded[i]) AddBlock(macroblock, i);
    }
}

void Reconstruction::Predict(const Macroblock& macroblock, Direction direction, Blend blend) {
    const int top = macroblock.row * kMacroblockSize;
    const auto predict = [&](const Area& area, int vector) {
        if (macroblock.motion_type == MotionType::DualPrime)
            PredictDualPrime(macroblock, area);
        else
            PredictArea(macroblock, area, direction, macroblock.predictions[direction][vector], blend);
    };

    if (macroblock.motion_type == MotionType::Halves) {
        for (const int half : {0, 1})
            predict({picture_.structure, top + half * kHalfHeight, kHalfHeight}, half);
    } else if (macroblock.motion_type == MotionType::Frame || picture_.IsField()) {
        predict({picture_.structure, top, kMacroblockSize}, 0);
    } else {
        for (const int field : {0, 1}) predict({kFields[field], top / 2, kHalfHeight}, field);
    }
}

void Reconstruction::PredictDualPrime(const Macroblock& macroblock, const Area& area) {
    const MotionVector& vector = macroblock.predictions[kForward][0].vector;
    const bool is_top = area.lines == PictureStructure::TopField;

    // The vector spans two field periods. The field of opposite parity lies one period back, or three for the
    // later field of a frame picture, and half a line off.
    const int periods = picture_.IsField() || is_top == picture_.top_field_first ? 1 : 3;
    MotionVector opposite = macroblock.dual_prime_correction;
    // Halves round away from zero: over one period 5 becomes 3 and -5 becomes -3. Over three
    // periods 5 becomes 8.
    for (const Axis axis : {kHorizontal, kVertical})
        opposite[axis] += (vector[axis] * periods + (vector[axis] > 0)) >> 1;
    opposite[kVertical] += is_top ? -1 : 1;

    // The field of the same parity goes first, as the second call averages with what this one
    // wrote.
    PredictArea(macroblock, area, kForward, {vector, area.lines}, Blend::Replace);
    PredictArea(macroblock, area, kForward, {opposite, Opposite(area.lines)}, Blend::Average);
}

void Reconstruction::PredictArea(const Macroblock& macroblock, const Area& area, Direction direction,
                                 const Prediction& prediction, Blend blend) {
    FrameStore& reference = Reference(direction, prediction.reference);
    for (int c = 0; c < kComponentCount; ++c) {
        const int width = geometry_.MacroblockWidth(c);
        const int height = area.height >> geometry_.ShiftDown(c);
        const int x = macroblock.column * width;
        const int y = area.top >> geometry_.ShiftDown(c);
        // The division rounds toward zero, unlike a shift: -3 becomes -1 where chroma is halved.
        // The shift and mask below then split -1 into whole sample -1 and a half, so the position
        // lies between samples -1 and 0.
        const int dx = prediction.vector[kHorizontal] / (1 << geometry_.ShiftAcross(c));
        const int dy = prediction.vector[kVertical] / (1 << geometry_.ShiftDown(c));

        const PlaneView source = Window(reference[c].View().Lines(prediction.reference), x + (dx >> 1),
                                        y + (dy >> 1), width + (dx & 1), height + (dy & 1));
        // This check comes before the write, so a component whose source is out of bounds is left
        // untouched.
        if (source.samples == nullptr) SliceFault::RaiseBadVector(macroblock, geometry_);
        Interpolate(source, Window(current_[c].View().Lines(area.lines), x, y, width, height),
                    blend == Blend::Average);
    }
}

FrameStore& Reconstruction::Reference(Direction direction, PictureStructure lines) {
    if (direction == kBackward) return backward_;
    // In the second field of a P picture, the lines of the other parity were decoded just before,
    // into the current frame. Lines of its own parity still come from the forward reference.
    const bool is_first_field =
        second_field_ && picture_.type == PictureType::P && lines != picture_.structure;
    return is_first_field ? current_ : forward_;
}

void Reconstruction::AddBlock(const Macroblock& macroblock, int index) {
    const auto [c, column, row] = kBlockPlaces[index];
    // Every size shrinks alike. At a reduction of 3 an 8x8 block is a single sample.
    const int width = geometry_.MacroblockWidth(c) >> reduction_;
    const int height = geometry_.MacroblockHeight(c) >> reduction_;
    const int size = kBlockSize >> reduction_;
    const PlaneView whole = Window(current_[c].View().Lines(picture_.structure), macroblock.column * width,
                                   macroblock.row * height, width, height);

    // The chroma of 4:2:0 is too low to be split into fields.
    const bool by_field = macroblock.field_dct && geometry_.MacroblockHeight(c) == kMacroblockSize;
    const PlaneView target = Window(by_field ? whole.Lines(kFields[row]) : whole, column * size,
                                    by_field ? 0 : row * size, size, size);

    // The result is packed in rows of `size`, not of `kBlockSize`.
    const Block differences = InverseDct(macroblock.coefficients[index], size);
    const bool intra = macroblock.Has(kIntra);
    for (int y = 0; y < size; ++y) {
        std::uint8_t* line = target.Row(y);
        // Intra blocks build on the middle level and ignore what the frame held. Other blocks read
        // the prediction back from it, which is why prediction has to be finished by now.
        for (int x = 0; x < size; ++x)
            line[x] = ClipToSample((intra ? kMidLevel : line[x]) + differences[y * size + x]);
    }
}

}  // namespace MpegVideo
