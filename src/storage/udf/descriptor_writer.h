#pragma once

#include <cstddef>
#include <cstdint>

class rt_stream;

namespace udf {

class TaggedDescriptor;

/// Appends descriptors to a stream, and counts sectors so that each is tagged with the one it begins in.
/// Operations answer 0, a `DescriptorStatus` or the stream's status; after a failure the count has not moved.
class UDFDescriptorWriter {
public:
    /// `sector` is the number that tags are to give the stream's present position.
    UDFDescriptorWriter(rt_stream& stream, std::uint32_t sector) : stream_(stream), sector_(sector) {}

    /// Pads the descriptor with zeros to `size` bytes, which is at most a sector.
    [[nodiscard]] std::int32_t WriteDescriptor(TaggedDescriptor& descriptor, std::size_t size);
    [[nodiscard]] std::int32_t WriteZeros(std::size_t count);
    /// Counts bytes that reached the stream some other way.
    void Advance(std::size_t count);

    std::uint32_t Sector() const { return sector_; }
    std::size_t OffsetInSector() const { return offset_; }

private:
    rt_stream& stream_;
    std::uint32_t sector_;
    std::size_t offset_ = 0;
};

}  // namespace udf
