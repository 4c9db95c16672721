#include "storage/udf/tagged_descriptor.h"

#include <algorithm>

namespace udf {

Bytes TaggedDescriptor::Body() {
    Bytes body;
    FieldCodec codec = FieldCodec::Appending(body);
    Fields(codec);
    if (fixed_size_) body.resize(std::max(*fixed_size_, DescriptorTag::kSize) - DescriptorTag::kSize);
    return body;
}

std::size_t TaggedDescriptor::Size() { return DescriptorTag::kSize + Body().size(); }

std::int64_t TaggedDescriptor::Available(std::size_t block_size) {
    return static_cast<std::int64_t>(block_size) - static_cast<std::int64_t>(Size());
}

Bytes TaggedDescriptor::Write(std::uint32_t location) {
    if (status_ != kValid) return {};
    Bytes body = Body();
    tag.location = location;
    tag.Seal(body);

    Bytes bytes;
    FieldCodec::Appending(bytes)(tag, body);
    return bytes;
}

DescriptorStatus TaggedDescriptor::Read(ByteView buffer) { return status_ = Parse(buffer); }

DescriptorStatus TaggedDescriptor::Parse(ByteView buffer) {
    if (buffer.size() < DescriptorTag::kSize) return kBadCRC;
    const auto recorded = FromBytes<DescriptorTag>(buffer);
    if (!recorded.HasValidChecksum()) return kBadChecksum;
    tag = recorded;
    if (tag.identifier != own_identifier_) return kWrongTag;

    const ByteView body = buffer.subspan(DescriptorTag::kSize);
    if (!tag.HasValidCRC(body)) return kBadCRC;
    FieldCodec codec = FieldCodec::Reading(body);
    Fields(codec);
    return codec.Ok() ? kValid : kBadCRC;
}

void TaggedDescriptor::Clear() {
    FieldCodec codec = FieldCodec::Clearing();
    Fields(codec);
}

void TaggedDescriptor::Reset() {
    status_ = kValid;
    tag = {own_identifier_};
    Clear();
    SetDefaults();
}

}  // namespace udf
