#pragma once

#include <cstdint>

#include "core/media/stream_class.h"
#include "schema/e_picture_struct.h"

/// One access unit (a picture, an audio frame, a subpicture) or one presentation entry (a place at which
/// reading can begin). Only video fills the fields after `filePosition`.
struct AUInfo {
    /// The `position` of a picture whose place in the multiplex is not recorded.
    static constexpr std::uint64_t kUnknownPosition = 0xDEADBEEF'DEADBEEF;

    Stream::eStreamClassType classType = Stream::eStreamClassUnknown;
    double startTime = 0.0;          ///< Seconds.
    double duration = 0.0;           ///< Seconds.
    std::uint32_t size = 0;          ///< Bytes.
    std::uint64_t position = 0;      ///< Where the unit starts, as its kind of stream counts bytes.
    std::uint64_t filePosition = 0;  ///< Where it starts in the elementary media, for audio and raw video.

    bool hasHeaders = false;            ///< Sequence or GOP headers come before the picture.
    std::uint32_t gopHeaderOffset = 0;  ///< Bytes into the unit, when it has headers.
    bool secondMarker = false;          ///< A sequence end code follows the picture.
    std::uint32_t picPosition = 0;      ///< Bytes into the unit of the picture header.
    std::uint32_t temporalRef = 0;
    std::uint32_t picType = 0;  ///< MPEG's picture_coding_type: 1 for I, 2 for P, 3 for B.
    ePictureStruct picStruct = ePictureStruct::TopField;
    bool topFieldFirst = false;
    bool repeatFirstField = false;
};
