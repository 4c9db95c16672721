/*
 * Turns the stored bytes of one channel into a plane of 8-bit samples. `ReadChannelData` takes the
 * compression code at the stream's position, `ReadSamples` brings the rows in raw, from PackBits
 * or from zlib, and 16-bit samples are then cut to 8 bits in place. The row readers are told how
 * much room the channel has left, and give false rather than read past it. Apart from that,
 * `ComputeOpaqueBounds` finds the part of a drawn picture that shows.
 */
#include "decoders/still/psd_channels.h"

#include <algorithm>
#include <optional>

#include "core/os/cancel_request.h"
#include "core/util/byte_order.h"
#include "core/util/inflate.h"
#include "pixmap/pixel_color.h"
#include "pixmap/pixmap.h"
#include "storage/rtstream/rt_stream.h"

namespace {

// The codes as the file stores them. A word outside them may be cast to this type, and
// `ReadSamples` refuses it in its default case.
enum class Compression : std::uint16_t { Raw = 0, PackBits = 1, Zip = 2, ZipWithPrediction = 3 };

constexpr std::uint32_t kCodeSize = 2;
constexpr std::uint32_t kRowCountSize = 2;

// A PackBits header byte n: 0 to 127 copies the next n + 1 bytes, -127 to -1 repeats the next byte 1 - n
// times, and -128 is nothing.
constexpr std::int8_t kNoOperation = -128;
// The most that one header yields: 127 copies 128 bytes, and -127 repeats one 128 times.
constexpr std::uint64_t kLongestRun = 128;

bool ReadExactly(rt_stream& file, std::uint8_t* into, std::size_t count) {
    return file.read({into, count}).moved_all(count);
}

std::optional<std::uint16_t> ReadWord(rt_stream& file) {
    std::uint8_t bytes[2] = {};
    if (!ReadExactly(file, bytes, sizeof bytes)) return std::nullopt;
    return LoadBigEndian<std::uint16_t>(bytes);
}

// Decodes one row, which must fill `row` exactly.
bool UnpackRow(std::span<const std::uint8_t> packed, std::span<std::uint8_t> row) {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < packed.size()) {
        const auto header = static_cast<std::int8_t>(packed[in++]);
        if (header == kNoOperation) continue;
        if (header >= 0) {
            const std::size_t count = header + 1;
            if (count > packed.size() - in || count > row.size() - out) return false;
            std::copy_n(packed.begin() + in, count, row.begin() + out);
            in += count;
            out += count;
        } else {
            // The header byte 0xFE is -2, and repeats the next byte 3 times.
            const std::size_t count = 1 - header;
            if (in == packed.size() || count > row.size() - out) return false;
            std::fill_n(row.begin() + out, count, packed[in++]);
            out += count;
        }
    }
    return out == row.size();
}

// `plane` must already have its `width * rows` bytes, as rows are unpacked straight into it. The
// table of counts for all rows comes first, then the packed rows.
bool ReadPackBits(rt_stream& file, std::uint64_t room, std::size_t width, std::size_t rows,
                  std::vector<std::uint8_t>& plane) {
    if (rows * kRowCountSize > room) return false;
    std::vector<std::uint8_t> table(rows * kRowCountSize);
    if (!ReadExactly(file, table.data(), table.size())) return false;
    room -= table.size();

    std::vector<std::uint8_t> packed;
    for (std::size_t row = 0; row < rows; ++row) {
        // A channel of a large template takes seconds to unpack, and a cancel is heard row by row.
        cancel_request::Poll();
        const std::size_t count = LoadBigEndian<std::uint16_t>(&table[row * kRowCountSize]);
        // A row that packs well never takes more than twice its width.
        if (count > 2 * width || count > room) return false;
        room -= count;
        packed.resize(count);
        if (!ReadExactly(file, packed.data(), count)) return false;
        if (!UnpackRow(packed, std::span(plane).subspan(row * width, width))) return false;
    }
    return true;
}

// Each row of a predicted ZIP channel holds the differences between neighbouring samples, 16-bit ones
// big-endian.
void UndoPrediction(std::vector<std::uint8_t>& data, std::size_t row_bytes, std::uint32_t sample_bytes) {
    if (row_bytes == 0) return;
    for (std::size_t row = 0; row < data.size(); row += row_bytes) {
        cancel_request::Poll();
        std::uint8_t* at = data.data() + row;
        if (sample_bytes == 1) {
            // A running sum modulo 256, from the row's first sample, which is stored whole: 10, 5,
            // 250 become 10, 15, 9.
            for (std::size_t i = 1; i < row_bytes; ++i) at[i] = static_cast<std::uint8_t>(at[i] + at[i - 1]);
            continue;
        }
        // The sample to the left is already summed when it is added, so this must go left to
        // right; sums wrap at 65536.
        for (std::size_t i = 2; i + 1 < row_bytes; i += 2) {
            const auto sum = static_cast<std::uint16_t>(LoadBigEndian<std::uint16_t>(at + i) +
                                                        LoadBigEndian<std::uint16_t>(at + i - 2));
            at[i] = static_cast<std::uint8_t>(sum >> 8);
            at[i + 1] = static_cast<std::uint8_t>(sum);
        }
    }
}

// The packed stream is taken to fill the rest of the channel, and must inflate to exactly `size`
// bytes.
bool ReadZip(rt_stream& file, std::uint64_t room, std::size_t size, std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> packed(room);
    if (!ReadExactly(file, packed.data(), packed.size())) return false;
    auto unpacked = InflateZlib(packed, size);
    if (!unpacked || unpacked->size() != size) return false;
    data = std::move(*unpacked);
    return true;
}

bool ReadSamples(rt_stream& file, std::uint64_t room, Compression compression, std::size_t row_bytes,
                 std::size_t rows, std::uint32_t sample_bytes, std::vector<std::uint8_t>& data) {
    const std::size_t size = row_bytes * rows;
    switch (compression) {
        case Compression::Raw:
            // Raw data may be shorter than its room; the rest is left unread.
            if (size > room) return false;
            data.resize(size);
            return ReadExactly(file, data.data(), size);
        // A row of 300 bytes needs three runs, so at least 2 + 2 * 3 = 8 bytes.
        case Compression::PackBits:
            // Each row takes its count and at least a header and a byte for every run of 128, so data
            // too short for the plane is refused before the plane is made.
            if (static_cast<std::uint64_t>(rows) *
                    (kRowCountSize + 2 * ((row_bytes + kLongestRun - 1) / kLongestRun)) >
                room)
                return false;
            data.assign(size, 0);
            return ReadPackBits(file, room, row_bytes, rows, data);
        case Compression::Zip: return ReadZip(file, room, size, data);
        case Compression::ZipWithPrediction:
            if (!ReadZip(file, room, size, data)) return false;
            // Done before `ReadChannelData` cuts samples to 8 bits, as the differences are between
            // samples of full depth.
            UndoPrediction(data, row_bytes, sample_bytes);
            return true;
        default: return false;
    }
}

}  // namespace

bool IsReadableCompression(std::uint16_t code) {
    return code <= static_cast<std::uint16_t>(Compression::ZipWithPrediction);
}

// The stream must stand at the compression code, which `length` includes. On false, `plane` may
// hold part of the data.
bool ReadChannelData(rt_stream& file, std::uint32_t length, std::int32_t width, std::int32_t rows,
                     std::uint32_t sample_bytes, std::vector<std::uint8_t>& plane) {
    // A length under 2 would wrap round when the code's size is taken from it below.
    if (width < 0 || rows < 0 || length < kCodeSize || (sample_bytes != 1 && sample_bytes != 2)) return false;
    const auto code = ReadWord(file);
    if (!code) return false;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * sample_bytes;
    if (!ReadSamples(file, length - kCodeSize, static_cast<Compression>(*code), row_bytes,
                     static_cast<std::size_t>(rows), sample_bytes, plane))
        return false;
    // The 8-bit values are the multiples of 257 among the 16-bit ones; a sample between two takes the lower,
    // as other readers do.
    if (sample_bytes == 2) {
        constexpr unsigned kStep = 257;
        // Works in place, as the byte written at i does not reach the pairs still to be read:
        // 0xFFFF gives 255, and 0x0200 gives 512 / 257 = 1.
        for (std::size_t i = 0; i < plane.size() / 2; ++i)
            plane[i] = static_cast<std::uint8_t>(LoadBigEndian<std::uint16_t>(&plane[2 * i]) / kStep);
        plane.resize(plane.size() / 2);
    }
    return true;
}

PiRect ComputeOpaqueBounds(const PIPixmap& picture) {
    const std::int32_t width = picture.GetWidth();
    const std::int32_t height = picture.GetHeight();
    // Edges start outside the picture on the far sides, so the first pixel found sets all four.
    // They are kept inclusive until the end: pixels from 3 to 7 give a right edge of 8.
    std::int32_t left = width;
    std::int32_t right = -1;
    std::int32_t top = height;
    std::int32_t bottom = -1;
    PixLock lock(picture);
    for (std::int32_t y = 0; y < height; ++y) {
        cancel_request::Poll();
        const std::uint8_t* line = picture.GetConstScanLine(picture.RowOfLine(y));
        for (std::int32_t x = 0; x < width; ++x) {
            if (line[x * 4 + kAlphaByte] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {PiPoint{0, 0}, PiSize{width, height}};
    return {left, top, right + 1, bottom + 1};
}
