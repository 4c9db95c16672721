#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/media/still_picture.h"

/// The headers of the still formats that can say how a camera was held: a TIFF's own orientation tag, and
/// the EXIF data of a JPEG's segment or a PNG's chunk, which holds a TIFF directory. The facts they give are
/// of the upright picture.
namespace platform::media::still {

class HeaderReader;

// TIFF: the first image file directory's width, length, samples and their bits, extra samples and
// orientation.
std::optional<StillFacts> TiffFacts(HeaderReader& reader);

// JPEG: markers from the start of image to the first start of frame, which gives the precision, the size
// and the count of components; an EXIF segment before it may say how the camera was held.
std::optional<StillFacts> JpegFacts(HeaderReader& reader);

// The orientation that EXIF data whose TIFF header stands at `base` gives in its first directory; upright
// where it gives none, or none that is known.
Orientation ExifOrientation(HeaderReader& reader, std::int64_t base);

// Why a header field is refused: "its header gives <what> (field <field>), where <taken>", as `taken`
// says what the format defines.
HeaderFieldFault Fault(const std::string& what, std::string_view field, const std::string& taken);

// Width and height are the stored picture's until this makes them the upright one's.
void StandUpright(StillFacts& facts);

}  // namespace platform::media::still
