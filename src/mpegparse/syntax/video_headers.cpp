/*
 * Decodes the bit fields of MPEG video headers into plain structures, one function per kind of
 * header. Each parser takes its reader by value, so the caller's position stays where it was and
 * the same bytes can be peeked at first and parsed afterwards. Extension parsers expect to start
 * at the identifier that `PeekExtensionId` reads, and skip it themselves. Marker bits are passed
 * over without being checked, and input that ends inside a field leaves by the reader's exception.
 */
#include "mpegparse/syntax/video_headers.h"

namespace MPEGSystemStreamParser {
namespace {

constexpr unsigned kExtensionIdBits = 4;
constexpr unsigned kFrameCentreOffsetBits = 34;

}  // namespace

ExtensionId PeekExtensionId(BitExtractor bits) { return bits.ReadBits<ExtensionId>(kExtensionIdBits); }

// The fields take 62 bits, so eight bytes suffice. Reading stops before the flags that announce
// quantiser matrices.
SequenceHeader ParseSequenceHeader(BitExtractor bits) {
    SequenceHeader header;
    header.horizontal_size_value = bits.ReadBits(12);
    header.vertical_size_value = bits.ReadBits(12);
    header.aspect_ratio_information = bits.ReadBits(4);
    header.frame_rate_code = bits.ReadBits(4);
    header.bit_rate_value = bits.ReadBits(18);
    bits.SkipMarker();
    header.vbv_buffer_size_value = bits.ReadBits(10);
    header.constrained_parameters_flag = bits.ReadFlag();
    return header;
}

// Takes 48 bits with the identifier, exactly six bytes.
SequenceExtension ParseSequenceExtension(BitExtractor bits) {
    SequenceExtension header;
    bits.SkipBits(kExtensionIdBits);
    header.profile_and_level_indication = bits.ReadBits(8);
    header.progressive_sequence = bits.ReadFlag();
    header.chroma_format = bits.ReadBits(2);
    header.horizontal_size_extension = bits.ReadBits(2);
    header.vertical_size_extension = bits.ReadBits(2);
    header.bit_rate_extension = bits.ReadBits(12);
    bits.SkipMarker();
    header.vbv_buffer_size_extension = bits.ReadBits(8);
    header.low_delay = bits.ReadFlag();
    header.frame_rate_extension_n = bits.ReadBits(2);
    header.frame_rate_extension_d = bits.ReadBits(5);
    return header;
}

// What follows `layer_id` depends on the scalable mode and is left unread; two bytes are enough
// here.
SequenceScalableExtension ParseSequenceScalableExtension(BitExtractor bits) {
    SequenceScalableExtension header;
    bits.SkipBits(kExtensionIdBits);
    header.scalable_mode = bits.ReadBits(2);
    header.layer_id = bits.ReadBits(4);
    return header;
}

// The number is split into pieces of 20, 22 and 22 bits with a marker before each piece, so the
// skips must stay between the reads. With the identifier the whole takes 88 bits, or eleven bytes.
CopyrightExtension ParseCopyrightExtension(BitExtractor bits) {
    CopyrightExtension header;
    bits.SkipBits(kExtensionIdBits);
    header.copyright_flag = bits.ReadFlag();
    header.copyright_identifier = bits.ReadBits(8);
    header.original_or_copy = bits.ReadFlag();
    bits.SkipBits(7);  // reserved
    bits.SkipMarker();
    header.copyright_number_1 = bits.ReadBits(20);
    bits.SkipMarker();
    header.copyright_number_2 = bits.ReadBits(22);
    bits.SkipMarker();
    header.copyright_number_3 = bits.ReadBits(22);
    return header;
}

GOPHeader ParseGOPHeader(BitExtractor bits) {
    GOPHeader header;
    header.drop_frame_flag = bits.ReadFlag();
    header.time_code_hours = bits.ReadBits(5);
    header.time_code_minutes = bits.ReadBits(6);
    bits.SkipMarker();
    header.time_code_seconds = bits.ReadBits(6);
    header.time_code_pictures = bits.ReadBits(6);
    header.closed_gop = bits.ReadFlag();
    header.broken_link = bits.ReadFlag();
    return header;
}

// Reads 29 bits, so four bytes suffice. The motion vector fields that P and B pictures carry after
// `vbv_delay` are not read.
VideoPictureHeader ParsePictureHeader(BitExtractor bits) {
    VideoPictureHeader header;
    header.temporal_reference = bits.ReadBits(10);
    header.picture_coding_type = bits.ReadBits<PictureCodingType>(3);
    header.vbv_delay = bits.ReadBits(16);
    return header;
}

PictureCodingExtension ParsePictureCodingExtension(BitExtractor bits) {
    PictureCodingExtension header;
    bits.SkipBits(kExtensionIdBits);
    // Four codes of four bits, stored row by row: both forward ones come before both backward
    // ones.
    for (auto& direction : header.f_code) {
        for (std::uint8_t& f_code : direction) f_code = bits.ReadBits(4);
    }
    header.intra_dc_precision = bits.ReadBits(2);
    header.picture_structure = bits.ReadBits<PictureStructure>(2);
    header.top_field_first = bits.ReadFlag();
    header.frame_pred_frame_dct = bits.ReadFlag();
    header.concealment_motion_vectors = bits.ReadFlag();
    header.q_scale_type = bits.ReadFlag();
    header.intra_vlc_format = bits.ReadFlag();
    header.alternate_scan = bits.ReadFlag();
    header.repeat_first_field = bits.ReadFlag();
    header.chroma_420_type = bits.ReadFlag();
    header.progressive_frame = bits.ReadFlag();
    header.composite_display_flag = bits.ReadFlag();
    // The composite display fields are in the stream only when the flag is set. Without it 34 bits
    // are read and the fields below keep their zeros; with it 20 more are needed.
    if (!header.composite_display_flag) return header;

    header.v_axis = bits.ReadFlag();
    header.field_sequence = bits.ReadBits(3);
    header.sub_carrier = bits.ReadFlag();
    header.burst_amplitude = bits.ReadBits(7);
    header.sub_carrier_phase = bits.ReadBits(8);
    return header;
}

PictureDisplayExtension ParsePictureDisplayExtension(BitExtractor bits) {
    PictureDisplayExtension header;
    bits.SkipBits(kExtensionIdBits);
    for (auto& offset : header.offsets) {
        // The stream does not say here how many offsets follow, so the bits left decide. Each
        // takes 16 + 1 + 16 + 1 = 34 bits: after the identifier, five bytes hold one offset, nine
        // hold two and fourteen hold three. A shorter rest ends the loop instead of throwing.
        if (bits.BitsLeft() < kFrameCentreOffsetBits) break;
        // The 16 bits are taken as a signed number: 0xFFF0 becomes -16, one whole sample in the
        // negative direction.
        offset.horizontal = bits.ReadBits<std::int16_t>(16);
        bits.SkipMarker();
        offset.vertical = bits.ReadBits<std::int16_t>(16);
        bits.SkipMarker();
        ++header.offset_count;
    }
    return header;
}

PictureSpatialScalableExtension ParsePictureSpatialScalableExtension(BitExtractor bits) {
    PictureSpatialScalableExtension header;
    bits.SkipBits(kExtensionIdBits);
    header.lower_layer_temporal_reference = bits.ReadBits(10);
    bits.SkipMarker();
    header.lower_layer_horizontal_offset = bits.ReadBits(15);
    bits.SkipMarker();
    header.lower_layer_vertical_offset = bits.ReadBits(15);
    header.spatial_temporal_weight_code_table_index = bits.ReadBits(2);
    header.lower_layer_progressive_frame = bits.ReadFlag();
    header.lower_layer_deinterlaced_field_select = bits.ReadFlag();
    return header;
}

PictureTemporalScalableExtension ParsePictureTemporalScalableExtension(BitExtractor bits) {
    PictureTemporalScalableExtension header;
    bits.SkipBits(kExtensionIdBits);
    header.reference_select_code = bits.ReadBits(2);
    header.forward_temporal_reference = bits.ReadBits(10);
    bits.SkipMarker();
    header.backward_temporal_reference = bits.ReadBits(10);
    return header;
}

// The order of the tests matters: a single field lasts one period whatever its repeat flag says.
// In an interlaced sequence, frames that alternate between repeating and not repeating give 3 + 2
// = 5 fields for two frames. In a progressive one, 4 and 6 stand for a frame shown twice or three
// times.
unsigned DisplayedFields(const PictureCodingExtension& picture, bool progressive_sequence) {
    if (IsField(picture.picture_structure)) return 1;
    if (!picture.repeat_first_field) return 2;
    if (!progressive_sequence) return 3;
    // A progressive sequence repeats whole frames.
    return picture.top_field_first ? 6 : 4;
}

}  // namespace MPEGSystemStreamParser
