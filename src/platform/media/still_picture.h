#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/header_field_fault.h"
#include "platform/media/status.h"

namespace platform::media {

class MediaInput;
class Picture;

/// `Decoded` is a picture of another format that the library's demuxers read as one picture: WebP, JPEG 2000
/// and the like, whatever the file is called.
enum class StillFormat : std::int32_t { Bmp, Png, Jpeg, Tiff, Gif, Tga, Psd, Decoded };

/// How a picture's stored rows and columns stand to the upright picture, as EXIF and TIFF number it: 1 is
/// upright, 2 to 4 are mirrored or turned half round, 5 to 8 have rows and columns swapped.
enum class Orientation : std::int32_t {
    Upright = 1,
    Mirrored = 2,
    HalfTurn = 3,
    Flipped = 4,
    Transposed = 5,
    TurnedLeft = 6,  ///< Turned a quarter clockwise it stands upright.
    Transverse = 7,
    TurnedRight = 8,  ///< Turned a quarter anticlockwise it stands upright.
};

/// What a still file's header says.
struct StillFacts {
    StillFormat format = StillFormat::Bmp;
    /// Of the picture as it stands upright, which is what `StillPicture::Decode` gives.
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Bits a pixel of the file's own format: 8 for a palette or grey, 24 for RGB, 32 for RGB with alpha.
    std::int32_t depth = 0;
    bool alpha = false;
    /// Of the stored picture, from a JPEG's EXIF or a TIFF's own tag; upright where the file says nothing.
    Orientation orientation = Orientation::Upright;
    /// Where a header field holds a value that its format does not define: the field, its value and the
    /// values taken, in words; the picture is then refused as damaged.
    std::optional<HeaderFieldFault> fault;
    /// Where the header gives a form of its format that the decoders do not read, such as a JPEG of
    /// arithmetic coding: the field and its value, in words; the picture is then refused as not read.
    std::optional<HeaderFieldFault> unread;
};

/// The most pixels of any picture that a reader makes from what a file's header declares: twice a large
/// camera's, and far beyond what a disc shows. A reader checks a header against it before it allocates, so
/// that a few bytes cannot claim gigabytes.
inline constexpr std::int64_t kMostStillPixels = std::int64_t{1} << 26;

/// Whether a picture of `width` × `height`, both positive, is within `kMostStillPixels`.
inline bool FitsStillBudget(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMostStillPixels / height;
}

/// A picture in memory: `height` rows of `width` × 4 bytes, blue, green, red, alpha, top row first.
struct StillPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bgra;
};

/// Whether the library's demuxers read `input` as one picture of an image format, and not as a film or sound:
/// through a demuxer of pictures, which knows a format by its first bytes, giving one picture; or, as an AVIF
/// file, through a container whose file type names a still image, of one stream of one picture. A film of
/// one picture is none.
bool IsOnePicture(MediaInput& input);

/// One still file: BMP, PNG, JPEG, TIFF and GIF known by their content, TGA, which has no signature, by
/// a name ending in ".tga", PSD, of which the merged picture is read, and any other that `IsOnePicture`
/// holds. Only the first picture of a file that holds several is read. A camera's JPEG, PNG or TIFF that says
/// how it was held is turned upright.
class StillPicture {
public:
    struct Opened;

    /// Reads the header only. `name` is the file's name or path. The picture reads `input` again when it
    /// decodes, so the input must outlive it.
    static Opened Open(MediaInput& input, std::string_view name);

    const StillFacts& Facts() const { return facts_; }

    /// Decodes the picture, upright. For JPEG, a size to cover (both non-zero) lets the decoder give the
    /// smallest of its reduced sizes, a half, quarter or eighth, that still covers it.
    MediaStatus Decode(StillPixels& pixels, std::int32_t cover_width = 0, std::int32_t cover_height = 0);

private:
    StillPicture(MediaInput& input, const StillFacts& facts) : input_(&input), facts_(facts) {}

    /// The decoded picture in memory, upright.
    MediaStatus ToPixels(const Picture& picture, StillPixels& pixels) const;

    MediaInput* input_;
    StillFacts facts_;
};

struct [[nodiscard]] StillPicture::Opened {
    MediaStatus status = MediaStatus::Failed;
    /// Present when the status is `Ok`.
    std::optional<StillPicture> picture;
    /// The size that the header declares, when the status is `Ok` or `TooLarge`, and when it is
    /// `InvalidData` for a header that declares no pixels or no bits for them.
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// When the status is `InvalidData` for a header field of a value that its format does not define, or
    /// `Unsupported` for one of a form that is not read, what the header gives and what is taken.
    std::optional<HeaderFieldFault> fault;
};

}  // namespace platform::media
