#pragma once

#include <cstdint>

#include "schema/asset_compliance_level.h"

// The codes of the stream attribute records, for the values that a stream's description stores. A value
// without a code throws a DVD error. `asset_compliance` is the project's setting; 0 is the strict one of a
// real disc.

/// `compression` is 0 for MPEG-1 and 1 for MPEG-2.
std::uint32_t VideoCompressionModeCode(std::uint32_t compression);

/// `aspect` is 1 for 4:3, 2 for 16:9, 7 or 11 for the 4:3 pixels of MPEG-1, and 0 when it is not known.
std::uint32_t VideoAspectRatioCode(std::uint32_t aspect, AssetComplianceLevel compliance);

/// A menu's aspect ratio is not checked: anything but 16:9 is 4:3.
std::uint32_t MenuAspectRatioCode(std::uint32_t aspect);

/// How a player may fit the picture to a 4:3 display. The author's `declared` mode counts only for 16:9.
std::uint32_t DisplayModeCode(std::uint32_t compression, std::uint32_t aspect, std::uint32_t declared);

/// Whether the picture can be marked as having letterbox bars in it.
bool CanBeLetterboxed(std::uint32_t aspect);

/// `video_format` is 1 for 625 lines and 2 for 525 lines.
std::uint32_t TVSystemCode(std::uint32_t video_format);

/// A size that DVD-Video does not have is 7, unless compliance is strict.
std::uint32_t PictureResolutionCode(std::uint32_t width, std::uint32_t height, std::uint32_t video_format,
                                    AssetComplianceLevel compliance);

/// A sample size that DVD-Video does not have is 15.
std::uint32_t LPCMQuantizationCode(std::uint16_t bits_per_sample);
