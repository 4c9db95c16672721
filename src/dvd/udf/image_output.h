#pragma once

#include <cstdint>
#include <span>

#include "storage/rtstream/sector_rt_stream.h"

namespace udf {
class TaggedDescriptor;
}

/// The stream that an image is written into, seen as sectors of plain data: when the image has sector
/// headers, each sector gets an empty one on the way. A failure of the stream is thrown as a DVD error.
class ImageOutput {
public:
    ImageOutput(rt_stream& stream, bool sector_headers);

    rt_stream& Plain() { return plain_; }
    /// For data that brings whatever headers the image has.
    rt_stream& Raw() { return raw_; }

    /// The sector that the next byte goes into.
    std::uint32_t Sector();

    void Write(std::span<const std::uint8_t> bytes);
    /// Writes the bytes and zeros to the end of their last sector.
    void WriteSectors(std::span<const std::uint8_t> bytes);
    void PadToSector();
    void PadUpTo(std::uint32_t sector);
    /// Leaves the sectors as they are on the medium.
    void SkipUpTo(std::uint32_t sector);

    /// A UDF descriptor, as a sector of its own or packed up against the one before it. Its tag
    /// counts sectors from `origin`.
    void WriteDescriptor(udf::TaggedDescriptor& descriptor, std::uint32_t origin = 0);
    void WritePackedDescriptor(udf::TaggedDescriptor& descriptor, std::uint32_t origin);

private:
    void WriteDescriptor(udf::TaggedDescriptor& descriptor, std::uint32_t origin, std::size_t size);
    std::int64_t BytesUpTo(std::uint32_t sector);

    rt_stream& raw_;
    sector_pad_rt_stream adding_headers_;
    rt_stream& plain_;
};
