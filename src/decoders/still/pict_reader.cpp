/*
 * Walks a QuickDraw picture as a stream of operations, either for its facts alone or to draw it on
 * a white canvas the size of its frame. `Picture::Read` finds where the picture starts, reads the
 * frame, and then takes one operation after another until the end code. The next code is expected
 * right after an operation's data, so rasters that are not drawn still have their rows unpacked.
 * Problems travel as exceptions up to the free function `Read`, which turns them into a status for
 * the two public readers.
 */
#include "decoders/still/pict_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "decoders/still/pict_raster.h"
#include "platform/media/media_input.h"

namespace pict {
namespace {

using platform::media::MediaStatus;
using platform::media::StillPixels;

// A file begins with 512 bytes that belong to the file system, not the picture; a picture taken from a
// resource or the clipboard has none. The picture then gives its size (unused) and its frame.
constexpr std::size_t kFileHeaderSize = 512;
// Both offsets count from the start of the picture: two bytes of size, then a frame of four 16-bit
// words, which makes 10.
constexpr std::size_t kFrameOffset = 2;
constexpr std::size_t kOperationsOffset = 10;

// Version 2 stores these as two words, 0x0011 and 0x02FF; version 1 stores the operation and the
// version in a byte each, 0x11 and 0x01.
constexpr std::uint16_t kVersionOperation = 0x0011;
constexpr std::uint16_t kVersion2 = 0x02FF;
constexpr std::uint8_t kVersion1 = 0x01;

enum Operation : std::uint16_t {
    kClip = 0x0001,
    kBackgroundPixelPattern = 0x0012,
    kPenPixelPattern = 0x0013,
    kFillPixelPattern = 0x0014,
    kLongText = 0x0028,
    kHorizontalText = 0x0029,
    kVerticalText = 0x002A,
    kDiagonalText = 0x002B,
    kBitsRect = 0x0090,
    kBitsRegion = 0x0091,
    kPackBitsRect = 0x0098,
    kPackBitsRegion = 0x0099,
    kDirectBitsRect = 0x009A,
    kDirectBitsRegion = 0x009B,
    kLongComment = 0x00A1,
    kEndOfPicture = 0x00FF,
    kCompressedQuickTime = 0x8200,
};

// The image description of a compressed picture, up to its colour table.
constexpr std::uint32_t kImageDescriptionSize = 86;

// Thrown for a QuickTime codec other than JPEG, and kept apart from `Malformed` so that it can end
// as `NoDecoder`.
struct NotJpeg {};

// Copies `source` (in the coordinates of `origin`) onto `to` (in the frame's coordinates), scaled to it by
// the nearest pixel, as QuickDraw copies bits.
void Place(Canvas& canvas, const Rect& frame, const Canvas& image, const Rect& origin, const Rect& source,
           const Rect& to) {
    // Past this point both target sides are above zero, which the divisions below need.
    if (source.IsEmpty() || to.IsEmpty()) return;
    for (std::int32_t y = std::max(to.top, frame.top); y < std::min(to.bottom, frame.bottom); ++y) {
        // The product is taken in 64 bits, as two sides of 65535 would overflow 32. Row 7 of a
        // target 10 high, from a source 5 high, takes source row 7 * 5 / 10 = 3.
        const std::int32_t from_y =
            source.top + static_cast<std::int32_t>(std::int64_t(y - to.top) * source.Height() / to.Height());
        // The source rectangle may reach outside the raster; the canvas keeps what it had there.
        if (from_y < origin.top || from_y >= origin.bottom) continue;
        for (std::int32_t x = std::max(to.left, frame.left); x < std::min(to.right, frame.right); ++x) {
            const std::int32_t from_x = source.left + static_cast<std::int32_t>(std::int64_t(x - to.left) *
                                                                                source.Width() / to.Width());
            if (from_x < origin.left || from_x >= origin.right) continue;
            canvas.At(x - frame.left, y - frame.top) = image.At(from_x - origin.left, from_y - origin.top);
        }
    }
}

/// Where the picture's operations start: after the header of 512 bytes that a file has, or at once as in a
/// resource, with the operation that gives the version of the format.
std::size_t FindStart(std::span<const std::uint8_t> file) {
    for (const std::size_t start : {kFileHeaderSize, std::size_t{0}}) {
        ByteReader at(file, start + kOperationsOffset);
        try {
            const std::uint16_t word = at.U16();
            if (word == kVersionOperation && at.U16() == kVersion2) return start;
            if ((word >> 8) == kVersionOperation && (word & 0xFF) == kVersion1) return start;
        } catch (const Malformed&) {
        }
    }
    throw Malformed{};
}

// One reading of one picture. It borrows the file's bytes, which must outlive it, and `drawing`
// settles whether a canvas is made.
class Picture {
public:
    Picture(std::span<const std::uint8_t> file, bool drawing) : file_(file), drawing_(drawing) {}

    void Read() {
        const std::size_t start = FindStart(file_);
        ByteReader in(file_, start + kFrameOffset);
        frame_ = in.ReadRect();
        if (frame_.IsEmpty() || frame_.Width() > kLargestSide || frame_.Height() > kLargestSide)
            throw Malformed{};
        // Set ahead of the budget check, since `ReadPictFacts` passes the size on even when that
        // check throws.
        facts_.width = frame_.Width();
        facts_.height = frame_.Height();
        if (!platform::media::FitsStillBudget(frame_.Width(), frame_.Height())) throw TooLarge{};
        if (drawing_) canvas_.emplace(frame_.Width(), frame_.Height(), kWhite);
        in = ByteReader(file_, start + kOperationsOffset);
        ReadOperations(in);
    }

    const PictFacts& Facts() const { return facts_; }
    Canvas& Drawn() { return *canvas_; }

private:
    void ReadOperations(ByteReader& in) {
        // The version 1 word 0x1101 holds the operation and its version together, so nothing more
        // is skipped for it; version 2 still has 0x02FF to pass.
        const bool version2 = in.U16() == kVersionOperation;
        in.Skip(version2 ? 2 : 0);
        for (;;) {
            // Version 2 codes lie at even offsets, so data of odd length is followed by a pad
            // byte. Both possible starts, 512 and 0, are even, so the offset in the file serves.
            if (version2) in.AlignToWord();
            const std::uint16_t operation = version2 ? in.U16() : in.U8();
            if (operation == kEndOfPicture) return;
            ReadOperation(in, operation);
        }
    }

    void ReadOperation(ByteReader& in, std::uint16_t op) {
        switch (op) {
            case kBitsRect:
            case kBitsRegion:
            case kPackBitsRect:
            case kPackBitsRegion:
            case kDirectBitsRect:
            case kDirectBitsRegion: return ReadRaster(in, op);
            case kCompressedQuickTime: return ReadQuickTime(in);
            case kClip: return in.SkipSized();
            case kBackgroundPixelPattern:
            case kPenPixelPattern:
            case kFillPixelPattern: return SkipPixelPattern(in);
            case kLongText: return SkipText(in, 4);
            case kHorizontalText:
            case kVerticalText: return SkipText(in, 1);
            case kDiagonalText: return SkipText(in, 2);
            case kLongComment: in.Skip(2); return in.Skip(in.U16());
            default: break;
        }
        if (op >= 0x0100) return SkipReserved(in, op);
        SkipFixed(in, op);
    }

    // `position_bytes` is what precedes the count: a point for long text, one or two byte offsets
    // for the others. Long text of 5 characters takes 4 + 1 + 5 = 10 bytes.
    void SkipText(ByteReader& in, std::size_t position_bytes) {
        in.Skip(position_bytes);
        in.Skip(in.U8());
    }

    // The operations whose data has a fixed length, and those that give their own, below 0x0100.
    void SkipFixed(ByteReader& in, std::uint16_t op) {
        static constexpr std::array<std::uint8_t, 0x30> kLengths = {
            0, 0, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4,  // 0x00-0x0F
            8, 1, 0, 0, 0, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6,  // 0x10-0x1F
            8, 4, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0x20-0x2F
        };
        if (op < 0x24) return in.Skip(kLengths[op]);
        if (op < 0x30) return in.Skip(in.U16());              // reserved and font operations with a length
        // The bit 0x08 marks the forms that use the previous shape again: 0x30 brings a rectangle
        // of 8 bytes, 0x38 brings nothing.
        if (op < 0x60) return in.Skip((op & 0x08) ? 0 : 8);   // rectangles, rounded ones and ovals
        if (op < 0x70) return in.Skip((op & 0x08) ? 4 : 12);  // arcs
        if (op < 0x90) return (op & 0x08) ? void() : in.SkipSized();  // polygons and regions
        if (op < 0xA0) return in.Skip(in.U16());
        if (op == 0xA0) return in.Skip(2);
        if (op < 0xB0) return in.Skip(in.U16());
        if (op < 0xD0) return;
        in.Skip(in.U32());
    }

    void SkipReserved(ByteReader& in, std::uint16_t op) {
        // The high byte counts the words of data: 0x0C00 is followed by 12 * 2 = 24 bytes.
        if (op < 0x8000) return in.Skip(static_cast<std::size_t>(op >> 8) * 2);
        if (op < 0x8100) return;
        in.Skip(in.U32());
    }

    void SkipPixelPattern(ByteReader& in) {
        const std::uint16_t type = in.U16();
        in.Skip(8);                        // the one-bit pattern
        if (type == 2) return in.Skip(6);  // a dithered colour
        if (type != 1) return;
        const Raster raster = ReadRasterHeader(in, false);
        // A packed row's length shows only as the row is read, so the pattern is unpacked to reach
        // its end.
        ReadPixels(in, raster, nullptr);
    }

    void ReadRaster(ByteReader& in, std::uint16_t op) {
        const bool direct = op == kDirectBitsRect || op == kDirectBitsRegion;
        const Raster raster = ReadRasterHeader(in, direct);
        const Rect source = in.ReadRect();
        const Rect to = in.ReadRect();
        in.Skip(2);  // transfer mode
        // The mask region is read past, so a masked raster covers its whole target rectangle.
        if (op == kBitsRegion || op == kPackBitsRegion || op == kDirectBitsRegion) in.SkipSized();
        if (!raster.Supported()) throw Malformed{};
        facts_.has_raster = true;
        facts_.depth = std::max(facts_.depth, raster.Depth());
        // The raster that follows a compressed picture stands in for it where QuickTime is not there.
        const bool stand_in = std::exchange(after_compressed_, false);
        // The rows are read even where they are not drawn, to bring the reader to the next
        // operation. The exchange above clears the flag, so a second raster after a compressed
        // picture is drawn.
        if (!canvas_ || stand_in) return ReadPixels(in, raster, nullptr);
        // The raster has bounds of its own, apart from the frame's, so its size is checked again
        // before memory is taken for it.
        if (!platform::media::FitsStillBudget(raster.bounds.Width(), raster.bounds.Height()))
            throw TooLarge{};
        Canvas image(raster.bounds.Width(), raster.bounds.Height(), kWhite);
        ReadPixels(in, raster, &image);
        Place(*canvas_, frame_, image, raster.bounds, source, to);
    }

    // QuickTime's compressed picture: a matrix that places it, its source rectangle, a matte and a mask
    // that are read past, and an image description before the compressed data.
    void ReadQuickTime(ByteReader& in) {
        // Taking the whole operation first puts `in` at the next one, and holds the reads below to
        // this operation's own bytes.
        const std::span<const std::uint8_t> operation = in.Take(in.U32());
        ByteReader data(operation);
        data.Skip(2);  // version
        // Row by row: entries 0 and 4 scale x and y, entries 6 and 7 move them.
        std::array<std::int32_t, 9> matrix{};
        for (std::int32_t& entry : matrix) entry = data.I32();
        const std::uint32_t matte_size = data.U32();
        data.Skip(8 + 2);  // matte rectangle, transfer mode
        const Rect source = data.ReadRect();
        data.Skip(4);  // accuracy
        const std::uint32_t mask_size = data.U32();
        data.Skip(matte_size);
        data.Skip(mask_size);

        const std::size_t description = data.Position();
        const std::uint32_t description_size = data.U32();
        // The codec stands at byte 4 of the description, the width at 32 and the data's size at
        // 44; the skips between pass over the other fields.
        const auto codec = data.Take(4);
        data.Skip(24);
        const std::int16_t width = data.I16(), height = data.I16();
        data.Skip(8);
        const std::uint32_t data_size = data.U32();
        if (description_size < kImageDescriptionSize || width <= 0 || height <= 0) throw Malformed{};
        if (!std::equal(codec.begin(), codec.end(), "jpeg")) throw NotJpeg{};
        facts_.has_raster = true;
        facts_.depth = std::max(facts_.depth, 24);
        after_compressed_ = true;
        if (!canvas_) return;

        // The description's own size says where the data begins, as a colour table may follow its
        // 86 bytes.
        ByteReader compressed(operation, description + description_size);
        const std::size_t rest =
            operation.size() - std::min(operation.size(), description + description_size);
        // A size of 0 means all that is left, and a size beyond the end is cut to it.
        const auto jpeg = compressed.Take(data_size == 0 ? rest : std::min<std::size_t>(data_size, rest));
        const Canvas image = DecodeJpeg(jpeg);
        // The matrix is of 16.16 fixed numbers; only its scale and translation place a picture.
        const auto map = [](std::int32_t scale, std::int32_t shift, std::int32_t v) {
            // With a scale of 2.0 (0x20000) and a shift of 10.0 (0xA0000), 5 goes to (131072 * 5 +
            // 655360) >> 16 = 20.
            return static_cast<std::int32_t>((std::int64_t{scale} * v + shift) >> 16);
        };
        const Rect to{map(matrix[4], matrix[7], source.top), map(matrix[0], matrix[6], source.left),
                      map(matrix[4], matrix[7], source.bottom), map(matrix[0], matrix[6], source.right)};
        Place(*canvas_, frame_, image, Rect{0, 0, image.height, image.width}, source, to);
    }

    static Canvas DecodeJpeg(std::span<const std::uint8_t> jpeg) {
        const auto input = platform::media::MediaInputOverBytes(jpeg);
        auto opened = platform::media::StillPicture::Open(*input, "");
        if (opened.status != MediaStatus::Ok ||
            opened.picture->Facts().format != platform::media::StillFormat::Jpeg)
            throw Malformed{};
        StillPixels pixels;
        if (opened.picture->Decode(pixels) != MediaStatus::Ok) throw Malformed{};
        Canvas image(pixels.width, pixels.height, kWhite);
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            std::copy_n(pixels.bgra.begin() + static_cast<std::ptrdiff_t>(4 * i), 4, image.pixels[i].begin());
        return image;
    }

    std::span<const std::uint8_t> file_;
    const bool drawing_;
    Rect frame_;
    PictFacts facts_;
    std::optional<Canvas> canvas_;
    // True from a compressed picture until the next raster operation, which takes and clears it.
    bool after_compressed_ = false;
};

MediaStatus Read(Picture& picture) {
    try {
        picture.Read();
    } catch (const Malformed&) {
        return MediaStatus::InvalidData;
    } catch (const NotJpeg&) {
        return MediaStatus::NoDecoder;
    } catch (const TooLarge&) {
        return MediaStatus::TooLarge;
    } catch (const std::bad_alloc&) {
        return MediaStatus::OutOfMemory;
    }
    return MediaStatus::Ok;
}

}  // namespace

bool BeginsAsPict(std::span<const std::uint8_t> file) {
    try {
        FindStart(file);
        return true;
    } catch (const Malformed&) {
        return false;
    }
}

MediaStatus ReadPictFacts(std::span<const std::uint8_t> file, PictFacts& facts) {
    Picture picture(file, false);
    const MediaStatus status = Read(picture);
    // A picture too large to be read keeps the size that it declares.
    if (status == MediaStatus::Ok || status == MediaStatus::TooLarge) facts = picture.Facts();
    return status;
}

MediaStatus DecodePict(std::span<const std::uint8_t> file, StillPixels& pixels) {
    Picture picture(file, true);
    if (const MediaStatus status = Read(picture); status != MediaStatus::Ok) return status;
    // Without a raster the canvas is still plain white, which would pass for a picture.
    if (!picture.Facts().has_raster) return MediaStatus::Unsupported;
    const Canvas& drawn = picture.Drawn();
    StillPixels decoded;
    decoded.width = drawn.width;
    decoded.height = drawn.height;
    decoded.bgra.reserve(drawn.pixels.size() * 4);
    for (const Pixel& pixel : drawn.pixels)
        decoded.bgra.insert(decoded.bgra.end(), pixel.begin(), pixel.end());
    // Assigned last, so a failed decode leaves the caller's pixels alone.
    pixels = std::move(decoded);
    return MediaStatus::Ok;
}

}  // namespace pict
