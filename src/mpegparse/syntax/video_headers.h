/*
 * Defines the values that the video header parsers return, mostly the raw codes of the stream
 * rather than finished quantities. Several quantities are split between a sequence header and its
 * extension, so a caller has to join the two parts; the zero defaults of the extension leave the
 * first part unchanged. `PictureCodingExtension` is also the input of `DisplayedFields`, which
 * together with the sequence's progressive flag gives the display time.
 */
#pragma once

#include <array>
#include <cstdint>

#include "codecs/mpeg_video/syntax.h"
#include "mpegparse/syntax/bit_extractor.h"

// The headers of MPEG-1 and MPEG-2 video, with the field names of ISO/IEC 13818-2.
namespace MPEGSystemStreamParser {

using PictureCodingType = MpegVideo::PictureType;
using MpegVideo::PictureStructure;

using MpegVideo::ExtensionId;

/// The fixed fields, without the quantiser matrices.
struct SequenceHeader {
    // Holds the low 12 bits of the width. The full value is the extension's two bits shifted left
    // by 12, plus this: an extension of 1 with 0 here means 4096.
    std::uint32_t horizontal_size_value = 0;
    std::uint32_t vertical_size_value = 0;
    std::uint32_t aspect_ratio_information = 0;
    std::uint32_t frame_rate_code = 0;
    // The low 18 bits; `bit_rate_extension` supplies 12 more above them.
    std::uint32_t bit_rate_value = 0;
    // The low 10 bits; the extension supplies 8 more above them.
    std::uint32_t vbv_buffer_size_value = 0;
    bool constrained_parameters_flag = false;
};

struct SequenceExtension {
    std::uint32_t profile_and_level_indication = 0;
    bool progressive_sequence = false;
    std::uint32_t chroma_format = 0;
    // These two go above the 12 bits of the sequence header's sizes.
    std::uint32_t horizontal_size_extension = 0;
    std::uint32_t vertical_size_extension = 0;
    std::uint32_t bit_rate_extension = 0;
    std::uint32_t vbv_buffer_size_extension = 0;
    bool low_delay = false;
    // The frame rate is multiplied by (n + 1) / (d + 1), so zeros in both fields leave it as it
    // is.
    std::uint32_t frame_rate_extension_n = 0;
    std::uint32_t frame_rate_extension_d = 0;
};

struct SequenceScalableExtension {
    std::uint32_t scalable_mode = 0;
    std::uint32_t layer_id = 0;
};

struct CopyrightExtension {
    bool copyright_flag = false;
    std::uint32_t copyright_identifier = 0;
    bool original_or_copy = false;
    // The three parts join into one 64-bit number: the first shifted left by 44, the second by 22,
    // the third as it is.
    std::uint32_t copyright_number_1 = 0;
    std::uint32_t copyright_number_2 = 0;
    std::uint32_t copyright_number_3 = 0;
};

struct GOPHeader {
    bool drop_frame_flag = false;
    std::uint32_t time_code_hours = 0;
    std::uint32_t time_code_minutes = 0;
    std::uint32_t time_code_seconds = 0;
    std::uint32_t time_code_pictures = 0;
    bool closed_gop = false;
    bool broken_link = false;
};

struct VideoPictureHeader {
    std::uint32_t temporal_reference = 0;
    PictureCodingType picture_coding_type = PictureCodingType::I;
    std::uint32_t vbv_delay = 0;
};

struct PictureCodingExtension {
    // The first index tells forward from backward, the second horizontal from vertical.
    std::uint8_t f_code[2][2] = {};
    std::uint8_t intra_dc_precision = 0;
    // With this default and no repeat flag, a picture without the extension counts as a frame of
    // two fields.
    PictureStructure picture_structure = PictureStructure::Frame;
    bool top_field_first = false;
    bool frame_pred_frame_dct = false;
    bool concealment_motion_vectors = false;
    bool q_scale_type = false;
    bool intra_vlc_format = false;
    bool alternate_scan = false;
    bool repeat_first_field = false;
    bool chroma_420_type = false;
    bool progressive_frame = false;
    bool composite_display_flag = false;
    // This and the next four fields are filled only when `composite_display_flag` is set.
    bool v_axis = false;
    std::uint8_t field_sequence = 0;
    bool sub_carrier = false;
    std::uint8_t burst_amplitude = 0;
    std::uint8_t sub_carrier_phase = 0;
};

struct PictureDisplayExtension {
    struct FrameCentreOffset {
        std::int16_t horizontal = 0;
        std::int16_t vertical = 0;
    };

    std::array<FrameCentreOffset, 3> offsets;  ///< In sixteenths of a sample.
    // How many entries were read, 0 to 3; the entries from this index on keep their zeros.
    std::size_t offset_count = 0;
};

struct PictureSpatialScalableExtension {
    std::uint16_t lower_layer_temporal_reference = 0;
    std::uint16_t lower_layer_horizontal_offset = 0;
    std::uint16_t lower_layer_vertical_offset = 0;
    std::uint16_t spatial_temporal_weight_code_table_index = 0;
    bool lower_layer_progressive_frame = false;
    bool lower_layer_deinterlaced_field_select = false;
};

struct PictureTemporalScalableExtension {
    std::uint16_t reference_select_code = 0;
    std::uint16_t forward_temporal_reference = 0;
    std::uint16_t backward_temporal_reference = 0;
};

// Each takes a reader that stands just after the start code, and throws `no_more_bits_error` when cut short.
ExtensionId PeekExtensionId(BitExtractor bits);
SequenceHeader ParseSequenceHeader(BitExtractor bits);
SequenceExtension ParseSequenceExtension(BitExtractor bits);
SequenceScalableExtension ParseSequenceScalableExtension(BitExtractor bits);
CopyrightExtension ParseCopyrightExtension(BitExtractor bits);
GOPHeader ParseGOPHeader(BitExtractor bits);
VideoPictureHeader ParsePictureHeader(BitExtractor bits);
PictureCodingExtension ParsePictureCodingExtension(BitExtractor bits);
PictureDisplayExtension ParsePictureDisplayExtension(BitExtractor bits);
PictureSpatialScalableExtension ParsePictureSpatialScalableExtension(BitExtractor bits);
PictureTemporalScalableExtension ParsePictureTemporalScalableExtension(BitExtractor bits);

// Whatever is not one of the two field codes counts as a frame.
constexpr bool IsField(PictureStructure structure) {
    return structure == PictureStructure::TopField || structure == PictureStructure::BottomField;
}

/// For how many field periods a picture is shown.
unsigned DisplayedFields(const PictureCodingExtension& picture, bool progressive_sequence);

}  // namespace MPEGSystemStreamParser
