#pragma once

#include "codecs/mpeg_video/block_tables.h"
#include "codecs/mpeg_video/frame_store.h"

namespace MpegVideo {

class BitReader;

enum Direction { kForward, kBackward };
enum Axis { kHorizontal, kVertical };

struct QuantiserMatrices {
    QuantiserMatrix intra = kDefaultIntraMatrix;
    QuantiserMatrix non_intra = kDefaultNonIntraMatrix;
};

/// The defaults are what MPEG-1 implies.
struct SequenceHeader {
    bool operator==(const SequenceHeader&) const = default;
    FrameGeometry Geometry() const { return {width, height, progressive, chroma_format}; }

    Syntax syntax = Syntax::Mpeg1;
    int width = 0;
    int height = 0;
    bool progressive = true;
    ChromaFormat chroma_format = ChromaFormat::Yuv420;
};

/// The defaults are what MPEG-1 implies.
struct PictureHeader {
    bool IsField() const { return structure != PictureStructure::Frame; }

    PictureType type = PictureType::I;
    std::array<bool, 2> full_pel{};              ///< By `Direction`.
    std::array<std::array<int, 2>, 2> f_code{};  ///< By `Direction` and `Axis`.
    int intra_dc_precision = 0;
    PictureStructure structure = PictureStructure::Frame;
    bool top_field_first = false;
    bool frame_pred_frame_dct = true;
    bool concealment_motion_vectors = false;
    bool non_linear_quantiser = false;
    int intra_vlc_format = 0;
    bool alternate_scan = false;
    bool spatial_scalable = false;
};

/// What the headers read so far say about decoding the current picture.
struct Headers {
    bool IsMpeg2() const { return sequence.syntax == Syntax::Mpeg2; }

    SequenceHeader sequence;
    QuantiserMatrices luma_matrices;
    QuantiserMatrices chroma_matrices;
    PictureHeader picture;
};

/// Updates `headers` up to the slices of the next picture. False when the sequence ends first.
bool ReadHeaders(BitReader& bits, Headers& headers);

/// Throws a `simple_exception` unless the headers describe a picture that can be decoded.
void CheckHeaders(const Headers& headers);

}  // namespace MpegVideo
