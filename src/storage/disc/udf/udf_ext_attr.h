#pragma once

#include "storage/fs/base/base_ext_attr.h"
#include "storage/udf/extended_attributes.h"

/// An extended attribute of a UDF file entry. Its data is all that follows the header common to attributes,
/// and is a copy: the attribute may outlive its entry.
class UDF_EXT_ATTR final : public BASE_EXT_ATTR {
public:
    UDF_EXT_ATTR() : BASE_EXT_ATTR(VT_UDF) {}

    /// Becomes the attribute that `bytes` begin with, unless that is damaged.
    udf::DescriptorStatus SetFromAttribute(udf::ByteView bytes);
    /// How far on the next attribute begins.
    std::size_t RecordedLength() const { return header_.length; }

    StorageResult<std::int32_t> attrType() const override { return static_cast<std::int32_t>(type_); }
    StorageResult<std::uint8_t> attrSubtype() const override { return header_.subtype; }
    StorageResult<std::size_t> attrDataLength() const override { return data_.size(); }
    StorageResult<std::string> getAttrID() const override { return identifier_; }
    StorageResult<std::size_t> read(std::span<std::uint8_t> buffer) const override;

private:
    udf::AttributeType type_ = udf::AttributeType::Unknown;
    udf::AttributeHeader header_;
    std::string identifier_;
    udf::Bytes data_;
};
