#include "storage/disc/udf/udf_ext_attr.h"

#include <algorithm>

#include "core/util/arithmetic.h"

udf::DescriptorStatus UDF_EXT_ATTR::SetFromAttribute(udf::ByteView bytes) {
    udf::AttributeReader attribute;
    const udf::AttributeType type = attribute.ParseAttribute(bytes);
    if (attribute.status != udf::kValid) return attribute.status;

    const std::size_t end = RoundUpToMultiple(
        std::size_t{attribute.data_offset} + attribute.implementation_use_length, udf::kRecordAlignment);
    type_ = type;
    header_ = attribute.header;
    identifier_ = attribute.implementation_identifier.identifier.Text();
    data_.assign(bytes.begin() + udf::AttributeHeader::kSize, bytes.begin() + end);
    return udf::kValid;
}

StorageResult<std::size_t> UDF_EXT_ATTR::read(std::span<std::uint8_t> buffer) const {
    const std::size_t count = std::min(buffer.size(), data_.size());
    std::copy_n(data_.begin(), count, buffer.begin());
    return count;
}
