#include "sessions/estreams/subpicture/run_length.h"

#include <algorithm>
#include <stdexcept>

#include "codecs/bit_writer.h"
#include "core/errors/qk_x.h"
#include "core/media/spu_format.h"
#include "pixmap/pixmap.h"
#include "storage/rtstream/read_status.h"
#include "storage/rtstream/rt_stream.h"

namespace {

using ByteSpan = std::span<const std::uint8_t>;

constexpr int kSourceDepth = 8;
constexpr std::int32_t kBlankLine = -1;
constexpr std::size_t kMostBitsInLine = 1440;

// A code is one to four nibbles: leading zeros, the length of the run, and the index. Each further nibble
// takes lengths four times as great. Four nibbles with a length that needs fewer mean the rest of the line.
constexpr int kNibbleBits = 4;
constexpr int kIndexBits = 2;
constexpr std::uint8_t kIndexMask = 0b11;
constexpr int kLongestCode = 4;
constexpr std::uint32_t kLongestRun = 255;

constexpr std::uint32_t ShortestRunOfCode(int nibbles) { return 1u << 2 * (nibbles - 1); }

SubpictureArea ResolveArea(SubpictureArea area, const PIPixmap& pixmap) {
    if (area.top < kBlankLine) throw std::range_error("Top of subpicture invalid. (< -1)");

    const std::int32_t lines = pixmap.GetHeight() - area.top;
    if (area.height == 0) area.height = lines;
    if (area.height < 0 || area.height > lines)
        throw std::range_error("Bottom of subpicture invalid. (top + height too large)");

    if (area.left < 0) throw std::range_error("Left of subpicture invalid. (< 0)");
    const std::int32_t columns = pixmap.GetWidth() - area.left;
    if (area.width == 0) area.width = columns;
    if (area.width <= 0 || area.width > columns)
        throw std::range_error("Right of subpicture invalid. (left + width too large)");
    return area;
}

void EncodeLine(const PIPixmap& pixmap, const SubpictureArea& area, std::int32_t line, BitWriter& out) {
    const std::int32_t y = area.top + line;
    if (y == kBlankLine) return EncodeSubpictureRun(area.width, 0, out);

    const std::uint8_t* run = pixmap.GetConstScanLine(pixmap.RowOfLine(y)) + area.left;
    for (const std::uint8_t* const end = run + area.width; run != end;) {
        const std::uint8_t* const next = std::find_if(run, end, [run](auto pixel) { return pixel != *run; });
        EncodeSubpictureRun(static_cast<std::uint32_t>(next - run), *run, out);
        run = next;
    }
}

/// Calls `visit(column, count, index)` for each run of the line with which `data` begin, and answers the
/// line's length in bytes.
template <class Visitor>
std::size_t ForEachRun(ByteSpan data, std::uint32_t width, Visitor visit) {
    std::size_t position = 0;  // in nibbles
    for (std::uint32_t column = 0; column < width;) {
        std::uint32_t code = 0;
        std::uint32_t count = width;
        for (int nibbles = 1; nibbles <= kLongestCode; ++nibbles) {
            if (position / 2 == data.size()) return data.size();
            const std::uint8_t byte = data[position / 2];
            code = code << kNibbleBits | (position++ % 2 == 0 ? byte >> kNibbleBits : byte & 0x0F);
            if (code >> kIndexBits >= ShortestRunOfCode(nibbles)) {
                count = code >> kIndexBits;
                break;
            }
        }
        count = std::min(count, width - column);
        visit(column, count, static_cast<std::uint8_t>(code & kIndexMask));
        column += count;
    }
    return (position + 1) / 2;
}

/// Answers the offset at which the field ends.
std::size_t DecodeField(PIPixmap& pixmap, std::int32_t first_line, ByteSpan unit, std::size_t offset) {
    for (std::int32_t line = first_line; line < pixmap.GetHeight() && offset < unit.size(); line += 2)
        offset += DecodeSubpictureLine(line, unit.subspan(offset), pixmap);
    return offset;
}

}  // namespace

void EncodeSubpictureRun(std::uint32_t count, std::uint8_t index, BitWriter& line) {
    while (count > 0) {
        const std::uint32_t length = std::min(count, kLongestRun);
        int nibbles = kLongestCode;
        while (length < ShortestRunOfCode(nibbles)) --nibbles;
        line.PutBits(length << kIndexBits | (index & kIndexMask), nibbles * kNibbleBits);
        count -= length;
    }
}

EncodedSubpicture EncodeSubpictureRLE(const PIPixmap& pixmap, const SubpictureArea& area,
                                      std::size_t capacity) {
    const SubpictureArea resolved = ResolveArea(area, pixmap);
    if (pixmap.GetDepth() != kSourceDepth) throw std::range_error("Subpicture is not an 8-bit picture.");

    const PixLock lock(pixmap);
    BitWriter out;
    std::vector<std::uint32_t> line_offsets(resolved.height);
    for (const std::int32_t first_line : {0, 1}) {
        for (std::int32_t line = first_line; line < resolved.height; line += 2) {
            const std::size_t start = out.BitCount();
            line_offsets[line] = static_cast<std::uint32_t>(start / 8);
            EncodeLine(pixmap, resolved, line, out);
            out.Align();
            if (out.BitCount() / 8 > capacity) throw std::range_error("Subpicture encode buffer overflow.");
            if (out.BitCount() - start > kMostBitsInLine)
                throw std::range_error("Encoded subpicture line exceeds 1440 bits.");
        }
    }
    return {out.TakeBytes(), std::move(line_offsets), static_cast<std::uint32_t>(resolved.width)};
}

std::size_t EncodedLineLength(ByteSpan data, std::uint32_t width) {
    return ForEachRun(data, width, [](auto...) {});
}

std::size_t SkipEncodedLines(ByteSpan data, std::size_t offset, std::uint32_t width, std::uint32_t count) {
    for (; count > 0 && width > 0 && offset < data.size(); --count)
        offset += EncodedLineLength(data.subspan(offset), width);
    return offset;
}

std::size_t DecodeSubpictureLine(std::int32_t line, ByteSpan data, PIPixmap& pixmap) {
    const PixLock lock(pixmap);
    const std::int32_t row = pixmap.RowOfLine(line);
    std::uint8_t* const bytes = pixmap.GetDepth() == kSourceDepth ? pixmap.GetScanLine(row) : nullptr;
    const auto paint = [&](std::uint32_t column, std::uint32_t count, std::uint8_t index) {
        if (bytes) {
            std::fill_n(bytes + column, count, index);
        } else {
            while (count-- > 0) pixmap.SetIndex(row, static_cast<std::int32_t>(column++), index);
        }
    };
    return ForEachRun(data, static_cast<std::uint32_t>(pixmap.GetWidth()), paint);
}

void DecodeSubpictureRLE(PIPixmap& pixmap, ByteSpan unit, std::uint16_t top_field_offset,
                         std::uint16_t bottom_field_offset) {
    const PixLock lock(pixmap);
    const std::size_t end =
        DecodeField(pixmap, 0, unit, top_field_offset ? top_field_offset : kSPUHeaderSize);
    DecodeField(pixmap, 1, unit, bottom_field_offset ? bottom_field_offset : end);
}

void ReadSubpictureUnit(PIPixmap& pixmap, rt_stream& source) {
    std::vector<std::uint8_t> unit(kLargestSPU);
    const rt_stream::transfer read = source.read(unit);
    if (IsReadFailure(read.status)) QK_X::ThrowDVDErr(read.status);
    DecodeSubpictureRLE(pixmap, std::span(unit).first(read.count));
}
