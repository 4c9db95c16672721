#pragma once

#include <compare>
#include <cstdint>

#include "core/media/stream_class.h"
#include "schema/e_decode_stream_type.h"

/// Identifies one elementary stream of a cell.
struct PlanningKey {
    Stream::eStreamClassType format = Stream::eStreamClassUnknown;  ///< One class stands for all of a coding.
    std::uint32_t trackNumber = 0;  ///< The logical sequence of the project's track, from 1.
    // Of subpictures only: the display that the track is made for, and how many its program chain serves.
    EDecodeStreamType decodeType = EDecodeStreamType::None;
    std::uint32_t decodeTypeCount = 0;

    /// The stream's number among the VOB's streams of its kind, from 0.
    std::uint32_t GetDecodeNumber() const;

    auto operator<=>(const PlanningKey&) const = default;
};

/// Motion video or stills.
bool IsVideoKey(const PlanningKey& key);
