#include "decoders/still/quicktime_stills.h"

#include <cerrno>

#include "core/errors/qk_x.h"
#include "pixmap/stretch.h"
#include "pixmap/win_gdi_pixmap.h"
#include "platform/media/media_input.h"
#include "platform/media/still_picture.h"

namespace {

using platform::media::MediaStatus;

constexpr const char* kNoRoom = "QuickTime could not allocate space to hold image data";

int StatusCode(MediaStatus status) { return static_cast<int>(status); }

struct OpenedFile {
    std::unique_ptr<platform::media::MediaInput> input;
    platform::media::StillPicture::Opened still;
};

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

int GetQuickTimeImageInfo(const std::string& path, std::int32_t& width, std::int32_t& height,
                          std::int16_t& depth) {
    const OpenedFile file = OpenFile(path);
    if (file.still.status != MediaStatus::Ok) return StatusCode(file.still.status);
    const platform::media::StillFacts& facts = file.still.picture->Facts();
    width = facts.width;
    height = facts.height;
    depth = static_cast<std::int16_t>(facts.depth);
    return 0;
}

int DecodeWithQuickTime(const std::string& path, std::unique_ptr<WinGDIPIPixmap>& picture, std::int32_t width,
                        std::int32_t height, std::int16_t depth, const PiRect& area) {
    OpenedFile file = OpenFile(path);
    if (file.still.status != MediaStatus::Ok) return StatusCode(file.still.status);
    if (depth != 24 && depth != 32) return StatusCode(MediaStatus::Unsupported);

    platform::media::StillPixels pixels;
    const MediaStatus decoded = file.still.picture->Decode(pixels);
    if (decoded == MediaStatus::OutOfMemory) QK_X::ThrowOSErr(ENOMEM, kNoRoom);
    if (decoded != MediaStatus::Ok) return StatusCode(decoded);
    try {
        const WinGDIPIPixmap natural(pixels.width, pixels.height, 32, pixels.bgra);
        auto result = std::make_unique<WinGDIPIPixmap>(width, height, depth);
        StretchOptions bicubic;
        bicubic.quality = InterpolationQuality::HighQualityBicubic;
        StretchPixels(*result, natural, area, natural.GetBounds(), bicubic);
        picture = std::move(result);
    } catch (const std::bad_alloc&) {
        QK_X::ThrowOSErr(ENOMEM, kNoRoom);
    } catch (const QK_X&) {
        QK_X::ThrowQKErr(QK_X::kAssertionCode, kNoRoom);
    }
    return 0;
}
