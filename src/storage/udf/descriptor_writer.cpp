#include "storage/udf/descriptor_writer.h"

#include "core/util/sector.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/udf/tagged_descriptor.h"

namespace udf {

std::int32_t UDFDescriptorWriter::WriteDescriptor(TaggedDescriptor& descriptor, std::size_t size) {
    if (size > kSectorSize) return StorageErr::kBadSectorSize;
    if (descriptor.Status() != kValid) return descriptor.Status();
    Bytes bytes = descriptor.Write(sector_);
    if (bytes.size() > size) return kDoesNotFitBlock;
    bytes.resize(size);

    if (const std::int32_t status = stream_.get_status()) return status;
    if (const std::int32_t status = try_write_exactly(stream_, bytes)) return status;
    Advance(size);
    return 0;
}

std::int32_t UDFDescriptorWriter::WriteZeros(std::size_t count) {
    if (const std::int32_t status = stream_.get_status()) return status;
    if (const std::int32_t status = try_write_zeros(stream_, count)) return status;
    Advance(count);
    return 0;
}

void UDFDescriptorWriter::Advance(std::size_t count) {
    sector_ += static_cast<std::uint32_t>((offset_ + count) / kSectorSize);
    offset_ = (offset_ + count) % kSectorSize;
}

}  // namespace udf
