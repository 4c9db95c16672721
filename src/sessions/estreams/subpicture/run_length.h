#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BitWriter;
class PIPixmap;
class rt_stream;

// The run-length code of DVD subpictures. A pixel is an index of two bits. Each line starts on a byte, and
// the even lines (the top field) come before the odd ones.

/// The part of a picture to encode. An extent of 0 reaches to the picture's edge. A `top` of -1 puts a blank
/// line first, which shows the picture one line lower.
struct SubpictureArea {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

struct EncodedSubpicture {
    std::vector<std::uint8_t> pixel_data;
    std::vector<std::uint32_t> line_offsets;  ///< Into `pixel_data`, for each line from the top.
    std::uint32_t width = 0;
};

/// Throws `std::range_error` for a pixmap that is not 8 bits deep, an area outside it, a line that is too
/// busy for a player, and more than `capacity` bytes in all.
EncodedSubpicture EncodeSubpictureRLE(const PIPixmap& pixmap, const SubpictureArea& area,
                                      std::size_t capacity);
void EncodeSubpictureRun(std::uint32_t count, std::uint8_t index, BitWriter& line);

// Reading never fails: damaged data give a wrong picture, and decoding stops where they end.

/// The bytes of the line with which `data` begin.
std::size_t EncodedLineLength(std::span<const std::uint8_t> data, std::uint32_t width);
/// The offset of the line that is coded `count` lines after the one at `offset`.
std::size_t SkipEncodedLines(std::span<const std::uint8_t> data, std::size_t offset, std::uint32_t width,
                             std::uint32_t count);

/// Answers the bytes consumed. The pixmap is indexed, and as large as the coded picture.
std::size_t DecodeSubpictureLine(std::int32_t line, std::span<const std::uint8_t> data, PIPixmap& pixmap);
/// The offsets count from the start of the unit. With 0, a field follows the header or the other field.
void DecodeSubpictureRLE(PIPixmap& pixmap, std::span<const std::uint8_t> unit,
                         std::uint16_t top_field_offset = 0, std::uint16_t bottom_field_offset = 0);
/// Decodes the unit at the read position of `source`.
void ReadSubpictureUnit(PIPixmap& pixmap, rt_stream& source);
