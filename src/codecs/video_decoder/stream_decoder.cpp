#include "codecs/video_decoder/stream_decoder.h"

#include <utility>

#include "codecs/simple_exception.h"
#include "codecs/video_decoder/reconstruction.h"
#include "codecs/video_decoder/slice_reader.h"
#include "core/errors/trace.h"
#include "core/media/stream_id.h"

namespace MpegVideo {
namespace {

constexpr std::uint32_t kTransportSyncByte = 0x47;
constexpr char kNoMemoryForBackward[] = "backward_reference_frame[] malloc failed\n";
constexpr char kNoMemoryForForward[] = "forward_reference_frame[] malloc failed\n";
constexpr char kNoMemoryForAuxiliary[] = "auxframe[] malloc failed\n";

Container IdentifyContainer(rt_stream& source) {
    BitReader bits(source, 0, Container::ElementaryStream);
    if (bits.ShowBits(8) == kTransportSyncByte)
        throw simple_exception("Decoder currently does not parse transport streams\n");

    switch (bits.NextStartCode()) {
        case start_code::kSequenceHeader: return Container::ElementaryStream;
        case start_code::kGroup:
        case start_code::kPack:
        case stream_id::kVideo: return Container::ProgramStream;
        default: throw simple_exception("Unable to recognize stream type\n");
    }
}

bool IsIntra(PictureType type) { return type == PictureType::I || type == PictureType::D; }

Headers ReadFirstHeaders(rt_stream& source, Container container) {
    BitReader bits(source, 0, container);
    Headers headers;
    ReadHeaders(bits, headers);
    return headers;
}

}  // namespace

StreamDecoder::StreamDecoder(rt_stream& source, std::int64_t position)
    : container_(IdentifyContainer(source)),
      headers_(ReadFirstHeaders(source, container_)),
      bits_(source, position, container_) {
    if (!ReadHeaders(bits_, headers_)) throw simple_exception("No picture follows the position.");
    CheckHeaders(headers_);
    if (!IsIntra(headers_.picture.type))
        throw simple_exception("The picture at the position is not intra coded.");
}

bool StreamDecoder::NextPicture() {
    Headers next = headers_;
    if (!ReadHeaders(bits_, next) || next.sequence != headers_.sequence) return false;
    CheckHeaders(next);
    headers_ = next;
    return true;
}

const FrameStore& StreamDecoder::DecodeFrame() { return *DecodeReducedFrame(0); }

const FrameStore* StreamDecoder::DecodeReducedFrame(int reduction) {
    const FrameStore& frame = DecodePicture(false, reduction);
    if (!headers_.picture.IsField() || !NextPicture()) return &frame;

    if (reduction > 0 && !IsIntra(headers_.picture.type)) return nullptr;
    if (!headers_.picture.IsField()) DebugPrintf("odd number of field pictures\n");
    DecodePicture(headers_.picture.IsField(), reduction);
    return &frame;
}

FrameStore& StreamDecoder::DecodePicture(bool second_field, int reduction) {
    const PictureType type = headers_.picture.type;
    if (!second_field) RefuseSpatialScalability();
    if (type != PictureType::B && !second_field) std::swap(forward_, backward_);

    Prepared(backward_, kNoMemoryForBackward, reduction);
    if (type == PictureType::P || type == PictureType::B) Prepared(forward_, kNoMemoryForForward);
    FrameStore& current = type == PictureType::B ? Prepared(auxiliary_, kNoMemoryForAuxiliary) : backward_;

    Reconstruction reconstruction(headers_, current, forward_, backward_, second_field, reduction);
    ReadSlices(bits_, headers_, Detail::Full,
               [&](const Macroblock& macroblock) { reconstruction.Add(macroblock); });
    return current;
}

/// Such a picture is predicted from a lower layer, which is never at hand.
void StreamDecoder::RefuseSpatialScalability() const {
    if (headers_.picture.spatial_scalable) throw simple_exception("Couldn;t open YUV file for reading.");
}

FrameStore& StreamDecoder::Prepared(FrameStore& store, const char* out_of_memory, int reduction) const {
    if (store[kLuma].Width() == 0)
        store = MakeFrameStore(headers_.sequence.Geometry(), out_of_memory, reduction);
    return store;
}

FrameStore StreamDecoder::DecodeBlockMeans() {
    RefuseSpatialScalability();
    const FrameGeometry geometry = headers_.sequence.Geometry();
    const auto blocks_across = [&](int component) {
        return geometry.MacroblockWidth(component) / kBlockSize;
    };
    const auto blocks_down = [&](int component) { return geometry.MacroblockHeight(component) / kBlockSize; };

    FrameStore means;
    for (int c = 0; c < kComponentCount; ++c) {
        means[c] = Plane(geometry.macroblocks_across * blocks_across(c),
                         geometry.macroblocks_down * blocks_down(c), kMidLevel, kNoMemoryForBackward);
    }
    ReadSlices(bits_, headers_, Detail::DcOnly, [&](const Macroblock& macroblock) {
        if (!macroblock.Has(kIntra)) return;
        for (int i = 0; i < geometry.BlocksPerMacroblock(); ++i) {
            const auto [c, column, row] = kBlockPlaces[i];
            means[c].Row(macroblock.row * blocks_down(c) +
                         row)[macroblock.column * blocks_across(c) + column] =
                ClipToSample(kMidLevel + (macroblock.coefficients[i][0] >> 3));
        }
    });
    return means;
}

}  // namespace MpegVideo
