#pragma once

#include "storage/udf/names.h"

// Entity identifiers (ECMA-167 1/7.4, UDF 2.1.5), which differ in the meaning of their last eight bytes.
namespace udf {

inline constexpr std::uint16_t kUdfRevision = 0x0102;

struct EntityIdentifier {
    static constexpr std::uint8_t kDirty = 0x01;
    static constexpr std::uint8_t kProtected = 0x02;

    std::uint8_t flags = 0;
    FixedText<23> identifier;
};

struct RegID : EntityIdentifier {
    std::array<std::uint8_t, 8> suffix{};

    void Fields(FieldCodec& codec) { codec(flags, identifier, suffix); }
};

/// Says which rules a volume follows.
struct DomainRegID : EntityIdentifier {
    enum class WriteProtect : std::uint8_t { None = 0, Hard = 1, Soft = 2, Both = 3 };

    DomainRegID() { identifier = {"*OSTA UDF Compliant"}; }

    std::uint16_t udf_revision = kUdfRevision;
    WriteProtect write_protect = WriteProtect::None;

    void SetWriteProtect(WriteProtect mode) { write_protect = mode; }
    void SetDefaults() { *this = {}; }
    void Fields(FieldCodec& codec) { codec(flags, identifier, udf_revision, write_protect, ZeroBytes{5}); }
};

/// Names a structure that UDF itself defines.
struct OSTARegID : EntityIdentifier {
    std::uint16_t udf_revision = kUdfRevision;
    std::uint8_t os_class = 0;
    std::uint8_t os_identifier = 0;

    void SetDefaults() { *this = {}; }
    void Fields(FieldCodec& codec) {
        codec(flags, identifier, udf_revision, os_class, os_identifier, ZeroBytes{4});
    }
};

/// Names the program that wrote a structure.
struct ImplRegID : EntityIdentifier {
    static constexpr std::string_view kThisImplementation = "*Fasker 1.0";

    ImplRegID() { identifier = kThisImplementation; }

    std::uint8_t os_class = 0;
    std::uint8_t os_identifier = 0;
    /// Which form the implementation use area of the enclosing descriptor has.
    std::uint8_t layout_version = 0;
    std::array<std::uint8_t, 5> implementation_use{};

    void SetDefaults() { *this = {}; }
    void Fields(FieldCodec& codec) {
        codec(flags, identifier, os_class, os_identifier, layout_version, implementation_use);
    }
};

}  // namespace udf
