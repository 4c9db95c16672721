/*
 * Maps file names and contents to picture kinds, reads the facts of stills, decodes them to
 * pixmaps and words the reason when one cannot be read. Most functions open the file afresh
 * through the local OpenFile, which yields no picture for an unreadable file but throws for one
 * that is too large. DecodePicture adds a second reader for PSD files that the platform refuses,
 * and ThrowIfDamaged uses it to turn a failure into a precise message. Nothing is kept between
 * calls except the extension table, which is built once.
 */
#include "decoders/still/still_files.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "core/errors/decoding_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/refused_header_field.h"
#include "core/util/path_strings.h"
#include "core/util/string_utils.h"
#include "decoders/media_info.h"
#include "decoders/still/psd_parse.h"
#include "pixmap/packed_dib.h"
#include "pixmap/stretch.h"
#include "pixmap/win_pixmap.h"
#include "platform/media/media_input.h"
#include "platform/media/still_picture.h"

namespace StillFiles {

namespace {

using platform::media::MediaStatus;

// The picture decoders, as the platform lists them: a type and the file names that it reads.
struct Decoder {
    const char* mime_type;
    const char* patterns;
};
constexpr Decoder kDecoders[] = {
    {"image/bmp", "*.bmp;*.dib;*.rle"},
    {"image/jpeg", "*.jpg;*.jpeg;*.jpe;*.jfif"},
    {"image/gif", "*.gif"},
    {"image/tiff", "*.tif;*.tiff"},
    {"image/png", "*.png"},
};

// The types here must match those in `kDecoders`: one that is missing gives Unknown, and the table
// then skips all its extensions.
MediaKindCode ImageKindForMimeType(std::string_view type) {
    if (type == "image/bmp") return MediaKindCode::BMP;
    if (type == "image/png") return MediaKindCode::PNG;
    if (type == "image/jpeg") return MediaKindCode::JPEG;
    if (type == "image/tiff") return MediaKindCode::TIFF;
    if (type == "image/gif") return MediaKindCode::GIF;
    return MediaKindCode::Unknown;
}

// Lower-cased extensions, without the dot; an extension keeps the first kind that lists it.
const std::map<std::string, MediaKindCode>& ImageExtensionTable() {
    // Built on the first call; the language makes the initialisation of a local static safe
    // between threads.
    static const std::map<std::string, MediaKindCode> table = [] {
        std::map<std::string, MediaKindCode> built;
        for (const Decoder& decoder : kDecoders) {
            const MediaKindCode kind = ImageKindForMimeType(decoder.mime_type);
            if (kind == MediaKindCode::Unknown) continue;
            std::string_view patterns = decoder.patterns;
            while (!patterns.empty()) {
                const std::string_view pattern = patterns.substr(0, patterns.find(';'));
                // Steps over the pattern and its semicolon. From "*.tif;*.tiff" the first pass
                // takes 5 characters and removes 6, leaving "*.tiff"; the second takes 6 and would
                // remove 7, which `min` holds to the 6 left, as removing more than the view holds
                // is undefined.
                patterns.remove_prefix(std::min(patterns.size(), pattern.size() + 1));
                const std::size_t dot = pattern.rfind('.');
                if (dot != std::string_view::npos)
                    built.emplace(StringUtils::ToLower(std::string(pattern.substr(dot + 1))), kind);
            }
        }
        return built;
    }();
    return table;
}

// The input is declared first so that it outlives the picture opened on it.
struct OpenedFile {
    std::unique_ptr<platform::media::MediaInput> input;
    std::optional<platform::media::StillPicture> picture;
};

// An empty `picture` stands for every failure but excessive size, so callers test it alone and
// learn no cause.
OpenedFile OpenFile(const std::string& path) {
    OpenedFile file;
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return file;
    file.input = std::move(opened.value);
    auto still = platform::media::StillPicture::Open(*file.input, path);
    // Within the pixels that a still may have, a picture may still be wider or taller than a pixmap can be.
    if (still.status == MediaStatus::TooLarge ||
        (still.status == MediaStatus::Ok &&
         std::max(still.width, still.height) > PackedDibUtils::kLargestExtent))
        ThrowTooLarge(still.width, still.height);
    if (still.status == MediaStatus::Ok) file.picture = std::move(still.picture);
    return file;
}

}  // namespace

// Every path throws. A size that is not positive on both sides is left out of the message. When
// both sides are within the limit, the size is named alone; otherwise the limit for a side is
// added, since that is what the picture breaks.
void ThrowTooLarge(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) QK_X::Throw(msg::kPictureTooLarge);
    const std::string declared =
        "its header declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (std::max(width, height) <= PackedDibUtils::kLargestExtent)
        QK_X::Throw(msg::kPictureTooLarge, declared);
    QK_X::Throw(msg::kPictureTooLarge, declared + ", where a side may have " +
                                           std::to_string(PackedDibUtils::kLargestExtent) + " at most");
}

// Returns quietly when the file cannot be opened, when it decodes, and when it fails for a cause
// that has no message here. The checks run from the most precise to the most general: a header
// field at fault, then a side of zero, then plain damage.
void ThrowIfDamaged(const std::string& path) {
    using platform::media::IsDamage;
    auto opened = platform::media::OpenMediaFile(path);
    if (opened.error != 0 || !opened.value) return;
    platform::media::StillPicture::Opened still = platform::media::StillPicture::Open(*opened.value, path);
    if (still.status == MediaStatus::Unsupported && still.fault)
        throw RefusedHeaderField(QK_X(msg::kNoStillDecoder), *still.fault);
    if (IsDamage(still.status) && still.fault)
        throw RefusedHeaderField(QK_X(msg::kDamagedPicture), *still.fault);
    // A header that gives one side no pixels is named by the size that it declares.
    if (IsDamage(still.status) && (still.width == 0) != (still.height == 0)) {
        QK_X::Throw(msg::kDamagedPicture, "its header declares " + std::to_string(still.width) + " x " +
                                              std::to_string(still.height) +
                                              " pixels, where a side has 1 at least");
    }
    if (IsDamage(still.status)) QK_X::Throw(msg::kDamagedPicture);
    if (still.status == MediaStatus::TooLarge) ThrowTooLarge(still.width, still.height);
    // What is left without a picture, such as an unsupported file with no field at fault, is
    // passed over in silence.
    if (!still.picture) return;
    platform::media::StillPixels pixels;
    std::string unread;
    const MediaStatus decoded = DecodePicture(*still.picture, path, pixels, &unread);
    if (IsDamage(decoded) || decoded == MediaStatus::Failed) {
        if (unread.empty()) QK_X::Throw(msg::kDamagedPicture);
        // After the message, as a clause of its own: "…cannot be decoded.: it ends at byte 40, in …".
        const std::string cut = std::string(kPsdCutShort) + ": ";
        if (unread.starts_with(cut)) unread.erase(0, cut.size());
        unread[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(unread[0])));
        QK_X::Throw(msg::kDamagedPicture, unread);
    }
    // The file is sound but of a sort that is not read, so the reader's sentence is the whole
    // message.
    if (!unread.empty()) throw QK_X(unread);
    if (decoded == MediaStatus::TooLarge) ThrowTooLarge(still.width, still.height);
}

// Too large and out of memory are returned as they stand, without trying the second reader. For a
// PSD file refused otherwise, the engine's reader opens `path` anew and its status replaces the
// platform's, unless it cannot open the file. `unread` is written only when that reader reports
// damage or an unsupported form, so a caller should pass it empty.
MediaStatus DecodePicture(platform::media::StillPicture& picture, const std::string& path,
                          platform::media::StillPixels& pixels, std::string* unread) {
    const MediaStatus decoded = picture.Decode(pixels);
    const bool refused =
        decoded != MediaStatus::Ok && decoded != MediaStatus::TooLarge && decoded != MediaStatus::OutOfMemory;
    // The platform's decoder refuses the run-length rows that some programs end with a run of no bytes, which
    // the format allows, and some modes.
    if (!refused || picture.Facts().format != platform::media::StillFormat::Psd) return decoded;
    CPsdParser_Impl_PSDParse own;
    if (!own.Open(path)) return decoded;
    const MediaStatus read = own.ReadMergedPicture(pixels);
    if ((read == MediaStatus::Unsupported || IsDamage(read)) && unread) *unread = own.FailureReason();
    return read;
}

std::string LowerExtension(const std::string& path) { return StringUtils::ToLower(GetExtension(path)); }

MediaKindCode ImageKindForExtension(const std::string& path) {
    const auto& table = ImageExtensionTable();
    const auto found = table.find(LowerExtension(path));
    return found == table.end() ? MediaKindCode::Unknown : found->second;
}

MediaKindCode ImageKindOfContent(const std::string& path) {
    using platform::media::StillFormat;
    {
        auto opened = platform::media::OpenMediaFile(path);
        if (opened.error != 0 || !opened.value || !platform::media::IsOnePicture(*opened.value))
            return MediaKindCode::Unknown;
    }
    const OpenedFile file = OpenFile(path);
    if (!file.picture) return MediaKindCode::Unknown;
    switch (file.picture->Facts().format) {
        case StillFormat::Bmp: return MediaKindCode::BMP;
        case StillFormat::Png: return MediaKindCode::PNG;
        case StillFormat::Jpeg: return MediaKindCode::JPEG;
        case StillFormat::Tiff: return MediaKindCode::TIFF;
        case StillFormat::Gif: return MediaKindCode::GIF;
        case StillFormat::Tga: return MediaKindCode::TGA;
        case StillFormat::Psd: return MediaKindCode::PSD;
        case StillFormat::Decoded: return MediaKindCode::Picture;
    }
    return MediaKindCode::Unknown;
}

std::optional<Facts> ReadFacts(const std::string& path) {
    const OpenedFile file = OpenFile(path);
    if (!file.picture) return std::nullopt;
    const platform::media::StillFacts& facts = file.picture->Facts();
    return Facts{facts.width, facts.height, static_cast<std::uint32_t>(facts.depth), facts.alpha};
}

// Opens the picture directly rather than through OpenFile, which would throw for one that is too
// large instead of answering.
bool HeaderIsRefused(const std::string& path) {
    auto opened = platform::media::OpenMediaFile(path);
    return opened.error == 0 && opened.value &&
           platform::media::StillPicture::Open(*opened.value, path).fault.has_value();
}

// Pixmaps are made at 24 or 32 bits: 8 bits without alpha gives 24, while 48 bits, or any depth
// with alpha, gives 32.
int DecodedDepth(const Facts& facts) { return facts.alpha || facts.depth > 24 ? 32 : 24; }

// Without `size` the picture keeps its decoded size. Null means that the file was not read or that
// a pixmap could not have the size, but an oversized picture still throws, as OpenFile runs
// outside the try.
std::unique_ptr<WinPIPixmap> Decode(const std::string& path, std::optional<PiSize> size, int depth,
                                    bool quick) {
    OpenedFile file = OpenFile(path);
    if (!file.picture) return nullptr;
    platform::media::StillPixels pixels;
    // Only a picture smaller than this both ways may come from a decode at a fraction of the file's size.
    constexpr std::int32_t kQuickExtent = 352;
    // With `quick`, 320 x 240 is passed on to the decoder, but 352 x 240 is not, as both sides
    // must be below the limit. The decoded size may differ from the one asked for, so the scaling
    // below starts from what `pixels` reports.
    const bool shrink = quick && size && size->width < kQuickExtent && size->height < kQuickExtent;
    const PiSize cover = shrink ? *size : PiSize{};
    if (file.picture->Decode(pixels, cover.width, cover.height) != MediaStatus::Ok) return nullptr;

    try {
        auto natural = std::make_unique<WinPIPixmap>(kInBitmap, pixels.width, pixels.height, 32, pixels.bgra);
        const PiSize target = size ? *size : PiSize{pixels.width, pixels.height};
        // A 32-bit picture already at its target size is handed over as decoded, which spares a
        // copy and a resampling.
        if (depth == 32 && target == natural->GetBounds().GetSize()) return natural;
        auto picture = std::make_unique<WinPIPixmap>(kInBitmap, target.width, target.height, depth);
        StretchOptions bicubic;
        bicubic.quality = InterpolationQuality::HighQualityBicubic;
        StretchPixels(*picture, *natural, picture->GetBounds(), natural->GetBounds(), bicubic);
        return picture;
    } catch (const QK_X&) {
        // A size that no pixmap can have.
        return nullptr;
    }
}

}  // namespace StillFiles
