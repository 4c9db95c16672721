#pragma once

#include <optional>
#include <string>

#include "schema/e_aspect_ratio_type.h"

class PGCEditor;

// What the first video segment of a program chain tells about it.
namespace Deduva {

/// 4:3 or 16:9, as the video will be on the disc: a preset that is chosen for it decides. Without video, and
/// for square pixels, 4:3. Empty for any other shape.
std::optional<eAspectRatioType> HasAspectRatioFromSegment(const PGCEditor& pgc);

/// A menu has its own aspect ratio, 4:3 until it is drawn. Any other program chain is 4:3 unless it is known
/// to be wide.
bool IsAspecRatio_4x3(const PGCEditor& pgc);

/// The base name of the media file.
std::u16string GetFirstVideoFileName(const PGCEditor& pgc);

}  // namespace Deduva
