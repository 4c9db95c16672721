/*
 * Writes an image sector by sector and keeps no position of its own: `Sector` and the padding are
 * worked out from the write position of `plain_`. Data written through `Raw` must therefore also
 * move that position if the numbers are to stay right.
 */
#include "dvd/udf/image_output.h"

#include <algorithm>

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/throw_if_error.h"
#include "core/media/dvd_sectors.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/udf/descriptor_writer.h"
#include "storage/udf/tagged_descriptor.h"

namespace {

constexpr std::int64_t kLargestRunOfZeros = 512 * kSectorSize;

}  // namespace

// With headers, `plain_` refers to a member of this same object, so the object must stay where it
// was built.
ImageOutput::ImageOutput(rt_stream& stream, bool sector_headers)
    : raw_(stream),
      adding_headers_(&stream, kSectorHeaderSize, kSectorSize, 0),
      plain_(sector_headers ? adding_headers_ : stream) {}

std::uint32_t ImageOutput::Sector() {
    // Rounds down: at byte 4100 the answer is sector 2.
    return static_cast<std::uint32_t>(plain_.get_write_pos() / kSectorSize);
}

std::int64_t ImageOutput::BytesUpTo(std::uint32_t sector) {
    // Multiplied in 64 bits, as an image can pass 4 GiB. A negative distance means that the data
    // has run beyond its planned place.
    const std::int64_t bytes = std::int64_t{sector} * kSectorSize - plain_.get_write_pos();
    if (bytes < 0) QK_X::Throw(msg::kInternalSoftwareError, "the image has outgrown its layout");
    return bytes;
}

void ImageOutput::Write(std::span<const std::uint8_t> bytes) {
    ThrowIfDVDErr(try_write_exactly(plain_, bytes));
}

void ImageOutput::WriteSectors(std::span<const std::uint8_t> bytes) {
    Write(bytes);
    PadToSector();
}

void ImageOutput::PadToSector() { PadUpTo(static_cast<std::uint32_t>(SectorsFor(plain_.get_write_pos()))); }

void ImageOutput::PadUpTo(std::uint32_t sector) {
    for (std::int64_t left = BytesUpTo(sector); left > 0; left -= kLargestRunOfZeros) {
        ThrowIfDVDErr(try_write_zeros(plain_, std::min(left, kLargestRunOfZeros)));
    }
}

void ImageOutput::SkipUpTo(std::uint32_t sector) {
    ThrowIfDVDErr(plain_.advance_write_pos(BytesUpTo(sector)));
}

void ImageOutput::WriteDescriptor(udf::TaggedDescriptor& descriptor, std::uint32_t origin) {
    WriteDescriptor(descriptor, origin, kSectorSize);
}

void ImageOutput::WritePackedDescriptor(udf::TaggedDescriptor& descriptor, std::uint32_t origin) {
    WriteDescriptor(descriptor, origin, descriptor.Size());
}

void ImageOutput::WriteDescriptor(udf::TaggedDescriptor& descriptor, std::uint32_t origin, std::size_t size) {
    // The number is taken before writing, so packed descriptors that begin in the same sector get
    // the same location.
    ThrowIfDVDErr(udf::UDFDescriptorWriter(plain_, Sector() - origin).WriteDescriptor(descriptor, size));
}
