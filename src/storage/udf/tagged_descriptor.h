#pragma once

#include <optional>

#include "storage/udf/descriptor_tag.h"

namespace udf {

/// A structure that begins with a tag. A subclass has its fields as public members and lists them once, in
/// `Fields`; sizing, reading, writing and clearing follow from that list. Lengths and counts are not
/// members: they are the sizes of the tables they describe.
///
/// Nothing throws. A descriptor that failed to read refuses to be written until it is `Reset`.
class TaggedDescriptor {
public:
    virtual ~TaggedDescriptor() = default;

    DescriptorStatus Status() const { return status_; }

    /// Bytes, with the tag: what the fields take, unless `SetSize` has said otherwise.
    std::size_t Size();
    void SetSize(std::size_t total) { fixed_size_ = total; }
    /// The bytes that are left of a block; negative when the descriptor is larger.
    std::int64_t Available(std::size_t block_size);

    /// The bytes of the descriptor as recorded at `location`; none if its status is not `kValid`.
    Bytes Write(std::uint32_t location);
    /// Looks at nothing beyond `buffer`, whatever lengths it holds.
    DescriptorStatus Read(ByteView buffer);

    /// Zeroes the fields, but for those whose type has defaults of its own.
    void Clear();
    virtual void SetDefaults() {}
    /// Returns to the state after construction, except that tables keep their sizes.
    void Reset();

    DescriptorTag tag;

protected:
    explicit TaggedDescriptor(TagIdentifier identifier) : tag{identifier}, own_identifier_(identifier) {}
    TaggedDescriptor(const TaggedDescriptor&) = default;
    TaggedDescriptor& operator=(const TaggedDescriptor&) = default;

    /// The fields after the tag.
    virtual void Fields(FieldCodec& codec) = 0;

private:
    Bytes Body();
    DescriptorStatus Parse(ByteView buffer);

    TagIdentifier own_identifier_;
    std::optional<std::size_t> fixed_size_;
    DescriptorStatus status_ = kValid;
};

}  // namespace udf
