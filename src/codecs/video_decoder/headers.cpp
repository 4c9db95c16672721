/*
 * Parses the headers in front of a picture into a `Headers`, and refuses those that cannot be
 * decoded. `ReadHeaders` goes from start code to start code and hands each to its reader;
 * extensions then refine what the header before them set. Values are mostly stored as read, so
 * `CheckHeaders` has to run afterwards. Later pictures of a sequence need the same `Headers`
 * again, as they rely on the sequence fields and matrices kept there.
 */
#include "codecs/video_decoder/headers.h"

#include "codecs/simple_exception.h"
#include "codecs/video_decoder/bit_reader.h"
#include "core/errors/trace.h"

namespace MpegVideo {
namespace {

/// Eight times what the highest level allows. Sides of 14 bits would let a few bytes claim gigabytes of
/// frames.
constexpr int kMostPixels = 4096 * 4096;

// Each reader stops after the last field that decoding needs. Marker bits keep the fields after it from
// looking like a start code, so the search for the next one passes over them.

/// Reads a load flag, and the matrix that follows when it is set.
bool LoadMatrix(BitReader& bits, QuantiserMatrix& matrix) {
    if (!bits.GetFlag()) return false;
    // The values arrive in zigzag order and are stored row by row, as the dequantisation looks
    // them up.
    for (const int position : kZigZagScan) matrix[position] = static_cast<std::uint8_t>(bits.GetBits(8));
    return true;
}

void LoadCommonMatrices(BitReader& bits, Headers& headers) {
    // A matrix loaded for luma serves chroma too, until an extension loads one of its own.
    if (LoadMatrix(bits, headers.luma_matrices.intra))
        headers.chroma_matrices.intra = headers.luma_matrices.intra;
    if (LoadMatrix(bits, headers.luma_matrices.non_intra))
        headers.chroma_matrices.non_intra = headers.luma_matrices.non_intra;
}

void ReadSequenceHeader(BitReader& bits, Headers& headers) {
    // Drops all that an earlier sequence set, so that its syntax, extension fields and matrices do
    // not carry over into this one.
    headers = {};
    headers.sequence.width = bits.GetInt(12);
    headers.sequence.height = bits.GetInt(12);
    bits.FlushBits(4 + 4);            // aspect_ratio_information, frame_rate_code
    // A call of its own, as the 38 bits together exceed the 32 that one call can take.
    bits.FlushBits(18 + 1 + 10 + 1);  // bit_rate_value, marker, vbv_buffer_size, constrained_parameters_flag
    LoadCommonMatrices(bits, headers);
}

void ReadSequenceExtension(BitReader& bits, SequenceHeader& sequence) {
    sequence.syntax = Syntax::Mpeg2;
    bits.FlushBits(8);  // profile_and_level_indication
    sequence.progressive = bits.GetFlag();
    sequence.chroma_format = ChromaFormat{bits.GetBits(2)};
    // The extension holds the two bits above the 12 of the sequence header: 904 with an extension
    // of 1 becomes 904 + 4096 = 5000.
    sequence.width |= bits.GetInt(2) << 12;
    sequence.height |= bits.GetInt(2) << 12;
}

void ReadQuantiserMatrixExtension(BitReader& bits, Headers& headers) {
    LoadCommonMatrices(bits, headers);
    // Has to follow the common matrices, which would otherwise overwrite those for chroma.
    LoadMatrix(bits, headers.chroma_matrices.intra);
    LoadMatrix(bits, headers.chroma_matrices.non_intra);
}

PictureHeader ReadPictureHeader(BitReader& bits, Syntax syntax) {
    PictureHeader picture;
    const auto read_vector_range = [&](Direction direction) {
        // The flag is read first so that its bit is consumed for MPEG-2 too; with the operands
        // swapped, the fields after it would be read one bit off.
        picture.full_pel[direction] = bits.GetFlag() && syntax == Syntax::Mpeg1;
        picture.f_code[direction].fill(bits.GetInt(3));
    };
    bits.FlushBits(10);  // temporal_reference
    picture.type = PictureType{bits.GetBits(3)};
    bits.FlushBits(16);  // vbv_delay
    if (picture.type == PictureType::P || picture.type == PictureType::B) read_vector_range(kForward);
    if (picture.type == PictureType::B) read_vector_range(kBackward);
    bits.SkipExtraInformation();

    // An MPEG-2 picture is not complete without its coding extension.
    if (syntax == Syntax::Mpeg2) picture.structure = PictureStructure::Reserved;
    return picture;
}

void ReadPictureCodingExtension(BitReader& bits, PictureHeader& picture) {
    for (auto& codes : picture.f_code) {
        for (int& code : codes) code = bits.GetInt(4);
    }
    picture.intra_dc_precision = bits.GetInt(2);
    // Replaces the `Reserved` that `ReadPictureHeader` left, which otherwise makes `CheckHeaders`
    // refuse the picture.
    picture.structure = PictureStructure{bits.GetBits(2)};
    picture.top_field_first = bits.GetFlag();
    picture.frame_pred_frame_dct = bits.GetFlag();
    picture.concealment_motion_vectors = bits.GetFlag();
    picture.non_linear_quantiser = bits.GetFlag();
    picture.intra_vlc_format = bits.GetInt(1);
    picture.alternate_scan = bits.GetFlag();
}

void ReadExtension(BitReader& bits, Headers& headers) {
    switch (const std::uint32_t id = bits.GetBits(4); ExtensionId{id}) {
        case ExtensionId::Sequence: ReadSequenceExtension(bits, headers.sequence); break;
        case ExtensionId::QuantiserMatrix: ReadQuantiserMatrixExtension(bits, headers); break;
        case ExtensionId::PictureCoding:
            if (headers.IsMpeg2()) ReadPictureCodingExtension(bits, headers.picture);
            break;
        case ExtensionId::SequenceDisplay:
        case ExtensionId::Copyright:
        case ExtensionId::PictureDisplay: break;
        case ExtensionId::SequenceScalable: DebugPrintf("Scalable_extension not supported\n"); break;
        case ExtensionId::PictureSpatialScalable: headers.picture.spatial_scalable = true; break;
        case ExtensionId::PictureTemporalScalable:
            throw simple_exception("temporal scalability not supported\n");
        default: DebugPrintf("reserved extension start code ID %u\n", id);
    }
}

void ReadExtensionsAndUserData(BitReader& bits, Headers& headers) {
    for (std::uint8_t code = bits.NextStartCode();
         code == start_code::kExtension || code == start_code::kUserData; code = bits.NextStartCode()) {
        // `NextStartCode` only shows the code, so without this the loop would find the same one
        // again. The code that ends the loop stays unread for `ReadHeaders`.
        bits.FlushBits(32);
        if (code == start_code::kExtension) ReadExtension(bits, headers);
    }
}

}  // namespace

// True once a picture header and its extensions are read, with the next start code still unread;
// false at the end of the sequence.
bool ReadHeaders(BitReader& bits, Headers& headers) {
    while (true) {
        const std::uint8_t code = bits.NextStartCode();
        const std::uint32_t whole_code = bits.GetBits(32);
        switch (code) {
            case start_code::kSequenceEnd: return false;
            case start_code::kSequenceHeader: ReadSequenceHeader(bits, headers); break;
            case start_code::kGroup: break;
            case start_code::kPicture:
                headers.picture = ReadPictureHeader(bits, headers.sequence.syntax);
                break;
            // The code is already consumed, so the search goes on behind it. Slices that the
            // caller has not read are passed over this way.
            default: DebugPrintf("Unexpected next_start_code %08x (ignored)\n", whole_code); continue;
        }
        ReadExtensionsAndUserData(bits, headers);
        if (code == start_code::kPicture) return true;
    }
}

void CheckHeaders(const Headers& headers) {
    const SequenceHeader& sequence = headers.sequence;
    const PictureHeader& picture = headers.picture;
    if (sequence.width == 0 || sequence.height == 0)
        throw simple_exception("No sequence header with a picture size.");
    // Each side has at most 14 bits, so the product stays below 2^28 and fits an `int`.
    if (sequence.width * sequence.height > kMostPixels) throw simple_exception("The picture is too large.");
    if (sequence.chroma_format == ChromaFormat::Reserved) throw simple_exception("Reserved chroma format.");
    if (picture.structure == PictureStructure::Reserved)
        throw simple_exception("Reserved picture structure.");
    // The type is a raw field of 3 bits, so 0 and 5 to 7 can occur as well. D pictures exist in
    // MPEG-1 only.
    if (picture.type < PictureType::I || picture.type > (headers.IsMpeg2() ? PictureType::B : PictureType::D))
        throw simple_exception("Reserved picture type.");
}

}  // namespace MpegVideo
