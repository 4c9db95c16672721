#pragma once

#include <array>

#include "core/util/sector.h"
#include "storage/iso9660/directory_record.h"
#include "storage/iso9660/format.h"

namespace iso9660 {

/// A sector read as a primary or supplementary volume descriptor (ECMA-119 8.4 and 8.5).
struct VolumeDescriptor {
    bool HasStandardIdentifier() const;
    bool IsTerminator() const;
    bool DeclaresJoliet() const;

    /// The bytes as they are recorded, padding included.
    std::string_view VolumeIdentifier() const;
    std::uint32_t VolumeBlocks() const;
    std::uint16_t BlockSize() const;
    std::uint32_t PathTableSize() const;
    /// Of the big-endian table.
    std::uint32_t PathTableSector() const;
    DirectoryRecord RootRecord() const;

    /// Writes a line to the diagnostic output for each field that breaks the standard. Many discs have some,
    /// and can be read all the same.
    void PrintFindings(DescriptorType expected) const;

    std::array<std::uint8_t, kSectorSize> bytes{};
};

}  // namespace iso9660
