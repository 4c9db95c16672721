#pragma once

#include "mpegparse/syntax/video_headers.h"
#include "schema/e_picture_struct.h"

/// The structure of a coded picture as sessions and access units give it.
constexpr ePictureStruct ToPictureStruct(MPEGSystemStreamParser::PictureStructure structure) {
    using enum MPEGSystemStreamParser::PictureStructure;
    if (structure == TopField) return ePictureStruct::TopField;
    return structure == BottomField ? ePictureStruct::BottomField : ePictureStruct::Frame;
}
