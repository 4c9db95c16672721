/*
 * Answers the size, depth and scaled pixels of pictures chosen by file name. PICT files are read
 * whole into memory and parsed by the pict functions, and other files go through the platform's
 * still pictures. Both routes end in a media status that StatusCode turns into the returned
 * number, zero for success, while damage to a PICT, excessive size and lack of memory leave as
 * exceptions. Callers must therefore expect both a non-zero answer and a throw.
 */
#include "decoders/still/quicktime_stills.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "decoders/still/pict_reader.h"
#include "decoders/still/still_files.h"
#include "pixmap/packed_dib.h"
#include "pixmap/stretch.h"
#include "pixmap/win_pixmap.h"
#include "platform/media/media_input.h"
#include "platform/media/still_picture.h"

namespace {

using platform::media::MediaStatus;

constexpr const char* kNoRoom = "QuickTime could not allocate space to hold image data";

/// A picture too large to be made is refused for that, with the size it declares, whichever reader finds it.
int StatusCode(MediaStatus status, std::int32_t width = 0, std::int32_t height = 0) {
    // With the default size of 0 x 0, the message names no dimensions.
    if (status == MediaStatus::TooLarge) StillFiles::ThrowTooLarge(width, height);
    return static_cast<int>(status);
}

// Members are destroyed in reverse order, so the picture goes before the input that it was opened
// on. Keep the input declared first.
struct OpenedFile {
    std::unique_ptr<platform::media::MediaInput> input;
    platform::media::StillPicture::Opened still;
};

// QuickDraw pictures carry no signature: they are known by their name, as QuickTime's importer knew them.
bool IsPict(const std::string& path) {
    const std::string extension = StillFiles::LowerExtension(path);
    return extension == "pct" || extension == "pict";
}

// Past this a picture is no menu's or slide's, and reading it whole would only exhaust memory.
constexpr std::int64_t kLargestPictBytes = std::int64_t(1) << 30;

// An empty file is InvalidData, like one above the limit, and a read that returns fewer bytes than
// the size reported is ReadFailed, so success means that the whole file is in `bytes`.
MediaStatus ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return MediaStatus::ReadFailed;
    const std::int64_t size = opened.value->Size();
    if (size <= 0 || size > kLargestPictBytes) return MediaStatus::InvalidData;
    bytes.resize(static_cast<std::size_t>(size));
    const auto read = opened.value->ReadAt(0, bytes);
    return read.error == 0 && read.value == bytes.size() ? MediaStatus::Ok : MediaStatus::ReadFailed;
}

// With null `pixels` it stops once the facts are known and a raster is found. InvalidData throws
// when the bytes begin as a PICT, and otherwise goes back as a status, so a foreign file that
// merely bears the extension is not called damaged.
MediaStatus ReadPict(const std::string& path, pict::PictFacts& facts, platform::media::StillPixels* pixels) {
    std::vector<std::uint8_t> bytes;
    if (const MediaStatus read = ReadWhole(path, bytes); read != MediaStatus::Ok) return read;
    // A file that starts as a picture does, and breaks the format further on, is a damaged picture.
    const auto damaged = [&](MediaStatus read) {
        return read == MediaStatus::InvalidData && pict::BeginsAsPict(bytes);
    };
    const MediaStatus read = pict::ReadPictFacts(bytes, facts);
    if (damaged(read)) QK_X::Throw(msg::kDamagedPicture);
    if (read != MediaStatus::Ok) return read;
    if (!facts.has_raster) QK_X::Throw(msg::kPictWithoutPixels);
    if (!pixels) return MediaStatus::Ok;
    const MediaStatus decoded = pict::DecodePict(bytes, *pixels);
    if (damaged(decoded)) QK_X::Throw(msg::kDamagedPicture);
    return decoded;
}

// A file that cannot be opened is reported through `still.status`, as a bad header is, so callers
// have one status to check before they touch `still.picture`.
OpenedFile OpenFile(const std::string& path) {
    OpenedFile file;
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) {
        file.still.status = MediaStatus::ReadFailed;
        return file;
    }
    file.input = std::move(opened.value);
    file.still = platform::media::StillPicture::Open(*file.input, path);
    return file;
}

}  // namespace

// The three outputs are written on success alone; after a non-zero answer they hold what the
// caller put there.
int GetQuickTimeImageInfo(const std::string& path, std::int32_t& width, std::int32_t& height,
                          std::int16_t& depth) {
    if (IsPict(path)) {
        pict::PictFacts facts;
        if (const MediaStatus read = ReadPict(path, facts, nullptr); read != MediaStatus::Ok)
            return StatusCode(read, facts.width, facts.height);
        width = facts.width;
        height = facts.height;
        depth = static_cast<std::int16_t>(facts.depth);
        return 0;
    }
    const OpenedFile file = OpenFile(path);
    if (file.still.status != MediaStatus::Ok)
        return StatusCode(file.still.status, file.still.width, file.still.height);
    const platform::media::StillFacts& facts = file.still.picture->Facts();
    width = facts.width;
    height = facts.height;
    depth = static_cast<std::int16_t>(facts.depth);
    return 0;
}

int DecodeWithQuickTime(const std::string& path, std::unique_ptr<WinPIPixmap>& picture, std::int32_t width,
                        std::int32_t height, std::int16_t depth, const PiRect& area) {
    if (depth != 24 && depth != 32) return StatusCode(MediaStatus::Unsupported);
    platform::media::StillPixels pixels;
    MediaStatus decoded = MediaStatus::Ok;
    std::int32_t declared_width = 0, declared_height = 0;
    if (IsPict(path)) {
        pict::PictFacts facts;
        decoded = ReadPict(path, facts, &pixels);
        declared_width = facts.width;
        declared_height = facts.height;
    } else {
        OpenedFile file = OpenFile(path);
        // Taken before the status is checked, since a refusal for size quotes them, and so does
        // the check on the decoded extent below.
        declared_width = file.still.width;
        declared_height = file.still.height;
        if (file.still.status != MediaStatus::Ok)
            return StatusCode(file.still.status, declared_width, declared_height);
        decoded = StillFiles::DecodePicture(*file.still.picture, path, pixels);
    }
    // Has to come before StatusCode, which would return this status as a plain number instead of
    // throwing.
    if (decoded == MediaStatus::OutOfMemory) QK_X::ThrowOSErr(ENOMEM, kNoRoom);
    if (decoded != MediaStatus::Ok) return StatusCode(decoded, declared_width, declared_height);
    // Within the pixels that a still may have, a picture may still be wider or taller than a pixmap can be.
    if (std::max(pixels.width, pixels.height) > PackedDibUtils::kLargestExtent)
        StillFiles::ThrowTooLarge(declared_width, declared_height);
    // The pixels are wrapped at their own size in 32 bits, then scaled into `area` of the result.
    // `picture` is assigned last, so a failure here leaves the caller's pixmap as it was.
    try {
        const WinPIPixmap natural(kInBitmap, pixels.width, pixels.height, 32, pixels.bgra);
        auto result = std::make_unique<WinPIPixmap>(kInBitmap, width, height, depth);
        StretchOptions bicubic;
        bicubic.quality = InterpolationQuality::HighQualityBicubic;
        StretchPixels(*result, natural, area, natural.GetBounds(), bicubic);
        picture = std::move(result);
    } catch (const std::bad_alloc&) {
        QK_X::ThrowOSErr(ENOMEM, kNoRoom);
    } catch (const QK_X&) {
        // Any QK_X from making or stretching the pixmaps is replaced by this one code and message.
        // The throw in the handler above does not arrive here, as handlers of one try do not catch
        // each other's exceptions.
        QK_X::ThrowQKErr(QK_X::kAssertionCode, kNoRoom);
    }
    return 0;
}
