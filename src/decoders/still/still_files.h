#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/util/geometry.h"
#include "decoders/media_info.h"
#include "platform/media/status.h"

class WinPIPixmap;

namespace platform::media {
class StillPicture;
struct StillPixels;
}  // namespace platform::media

/// Still pictures in files, read through the media layer: BMP, JPEG, GIF, TIFF and PNG, known by the
/// extensions of a fixed list of decoders or by their content, any other picture that the platform's
/// demuxers read as one, and TGA and the merged picture of a PSD file, which the still decoder asks for by
/// name.
namespace StillFiles {

struct Facts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Bits a pixel of the file's own format: 8 for a palette or grey, 24 for RGB, 32 for RGB with alpha.
    std::uint32_t depth = 0;
    bool alpha = false;
};

/// The extension of the path's leaf, lower-cased, without its dot.
std::string LowerExtension(const std::string& path);

/// Refuses a picture larger than a still may be, with the size that its header declares where that is known.
[[noreturn]] void ThrowTooLarge(std::int32_t width = 0, std::int32_t height = 0);

/// Refuses a picture whose header reads, and which a decoder of its format cannot decode, as damaged, and one
/// too large as that: the decoders say so in no finer way. A PSD file of a mode or depth that no reader here
/// reads, and a picture whose header gives a form of its format that the decoders do not read, are refused
/// for that. Returns for any other file.
void ThrowIfDamaged(const std::string& path);

/// Decodes the picture of the file at `path`, upright. The merged picture of a PSD file that the platform's
/// decoder refuses, as it does some that are well formed, is read by the engine's own reader, which tells a
/// damaged one, and `unread` is given the reason when it reads no file of its mode or depth either, or
/// where the damage lies.
platform::media::MediaStatus DecodePicture(platform::media::StillPicture& picture, const std::string& path,
                                           platform::media::StillPixels& pixels,
                                           std::string* unread = nullptr);

/// The kind that the decoder list gives the path's extension, in any case; `MediaKindCode::Unknown` when it
/// lists none.
MediaKindCode ImageKindForExtension(const std::string& path);

/// The kind of picture that the file holds, whatever its name, where the platform's demuxers read it as one
/// picture of an image format: of a format of the decoder list, or `MediaKindCode::Picture` for another;
/// `MediaKindCode::Unknown` for a file that is no one picture.
MediaKindCode ImageKindOfContent(const std::string& path);

/// Reads the file's header; none when no decoder reads the file.
std::optional<Facts> ReadFacts(const std::string& path);

/// Whether the picture's header gives a value that its format does not define, for which it is refused as
/// damaged whatever else of it may be read.
bool HeaderIsRefused(const std::string& path);

/// The depth that a picture of these facts decodes at: 32 with alpha or above 24 bits, else 24.
int DecodedDepth(const Facts& facts);

/// The picture at `depth`, scaled bicubically to `size` when one is given. With `quick` a JPEG decodes at
/// the smallest of its reduced sizes that covers `size`. Null when the file cannot be decoded.
std::unique_ptr<WinPIPixmap> Decode(const std::string& path, std::optional<PiSize> size, int depth,
                                    bool quick = false);

}  // namespace StillFiles
