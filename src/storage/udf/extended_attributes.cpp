#include "storage/udf/extended_attributes.h"

#include <numeric>
#include <optional>

#include "core/util/arithmetic.h"

namespace udf {
namespace {

/// Nothing for a type that the standard does not define.
std::optional<std::uint32_t> FixedPartLength(AttributeType type) {
    switch (type) {
        case AttributeType::CharacterSet: return 17;
        case AttributeType::AlternatePermissions: return 18;
        case AttributeType::FileTimes:
        case AttributeType::InformationTimes: return 20;
        case AttributeType::DeviceSpecification: return 24;
        case AttributeType::ImplementationUse:
        case AttributeType::ApplicationUse: return 48;
        case AttributeType::Unknown: break;
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t UDFAttribute::AttributeLength() {
    return static_cast<std::uint32_t>(RoundUpToMultiple(kHeadSize + DataSize(), kRecordAlignment));
}

Bytes UDFAttribute::Data() {
    Bytes data;
    FieldCodec codec = FieldCodec::Appending(data);
    Fields(codec);
    return data;
}

Bytes UDFAttribute::Head() {
    AttributeHeader header{.type = AttributeType::ImplementationUse, .length = AttributeLength()};
    std::uint16_t checksum = 0;
    auto implementation_use_length = static_cast<std::uint32_t>(sizeof checksum + DataSize());
    OSTARegID kind;
    kind.identifier = identifier_;

    Bytes head;
    FieldCodec codec = FieldCodec::Appending(head);
    codec(header, implementation_use_length, kind);
    checksum = static_cast<std::uint16_t>(std::accumulate(head.begin(), head.end(), 0));
    codec(checksum);
    return head;
}

Bytes UDFAttribute::Write() {
    Bytes bytes = Head();
    FieldCodec::Appending(bytes)(Data());
    bytes.resize(AttributeLength());
    return bytes;
}

AttributeType AttributeReader::ParseAttribute(ByteView buffer) {
    using enum AttributeType;
    *this = {};
    implementation_identifier.identifier = {};

    FieldCodec codec = FieldCodec::Reading(buffer);
    codec(header);
    const auto fixed_part = FixedPartLength(header.type);
    if (fixed_part && header.type != AlternatePermissions) codec(implementation_use_length);
    if (header.type == ImplementationUse || header.type == ApplicationUse) codec(implementation_identifier);
    data_offset = fixed_part.value_or(header.length);

    const auto needed =
        RoundUpToMultiple(std::uint64_t{data_offset} + implementation_use_length, kRecordAlignment);
    if (!codec.Ok() || header.length < std::max<std::uint64_t>(needed, AttributeHeader::kSize) ||
        header.length > buffer.size()) {
        status = kBadAttributeLength;
    }
    return fixed_part ? header.type : Unknown;
}

}  // namespace udf
