#pragma once

#include "storage/udf/descriptor_tag.h"
#include "storage/udf/entity_identifiers.h"
#include "storage/udf/time_stamp.h"

// The extended attributes of a file (ECMA-167 4/14.10, UDF 3.3.4).
namespace udf {

enum class AttributeType : std::uint32_t {
    CharacterSet = 1,
    AlternatePermissions = 3,
    FileTimes = 5,
    InformationTimes = 6,
    DeviceSpecification = 12,
    ImplementationUse = 2048,
    ApplicationUse = 65536,
    Unknown = 0xFFFFFFFF,
};

struct AttributeHeader {
    static constexpr std::size_t kSize = 12;

    AttributeType type = AttributeType::Unknown;
    std::uint8_t subtype = 1;
    std::uint32_t length = 0;  ///< Of the whole attribute.

    void Fields(FieldCodec& codec) { codec(type, subtype, ZeroBytes{3}, length); }
};

/// An implementation use attribute that UDF defines: a head with a name and a checksum, then the fields.
class UDFAttribute {
public:
    static constexpr std::size_t kHeadSize = 50;

    virtual ~UDFAttribute() = default;

    virtual std::uint32_t AttributeLength();
    virtual Bytes Write();

protected:
    explicit UDFAttribute(std::string_view identifier) : identifier_(identifier) {}

    virtual void Fields(FieldCodec& codec) = 0;
    /// The bytes after the head, without padding.
    virtual std::size_t DataSize() { return Data().size(); }
    Bytes Head();

private:
    Bytes Data();

    std::string_view identifier_;
};

/// Keeps room free for later attributes.
class FreeSpaceAttribute final : public UDFAttribute {
public:
    explicit FreeSpaceAttribute(std::size_t total_size)
        : UDFAttribute("*UDF FreeEASpace"), free_bytes_(std::max(total_size, kHeadSize) - kHeadSize) {}
    void Fields(FieldCodec& codec) override { codec(ZeroBytes{free_bytes_}); }

private:
    std::size_t free_bytes_;
};

/// The copy management of a DVD file.
struct CGMSAttribute final : UDFAttribute {
    CGMSAttribute() : UDFAttribute("*UDF DVD CGMS Info") {}
    void Fields(FieldCodec& codec) override { codec(cgms_info, data_structure_type, protection_system_info); }

    std::uint8_t cgms_info = 0;
    std::uint8_t data_structure_type = 0;
    std::uint32_t protection_system_info = 0;
};

/// Any attribute, as far as a reader needs to know it to list it and to find its data.
struct AttributeReader {
    /// Answers the type of the attribute that `buffer` begins with.
    AttributeType ParseAttribute(ByteView buffer);

    /// `kBadAttributeLength` if the attribute cannot hold its own parts, or reaches beyond the buffer.
    DescriptorStatus status = kValid;
    AttributeHeader header;
    std::uint32_t implementation_use_length = 0;
    ImplRegID implementation_identifier;  ///< Read from implementation and application use attributes.
    std::uint32_t data_offset = 0;        ///< The length of the fixed part.
};

}  // namespace udf
