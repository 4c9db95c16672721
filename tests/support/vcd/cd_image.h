#pragma once

// A reader of raw CD-ROM XA images, Mode 2, written from ECMA-130, ECMA-119 and the public CD-ROM XA
// additions, and sharing nothing with the engine. It checks every sector of a BIN file as it reads it and
// throws `vcdcheck::Violation`, naming the LBN, at the first fault.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/vcd/info_files.h"

namespace vcdcheck {

/// One sector as the reader found it.
struct RawSector {
    std::uint32_t lbn = 0;
    bool form2 = false;
    std::array<std::uint8_t, 4> subheader{};
    std::vector<std::uint8_t> data;  ///< 2,048 or 2,324 bytes.
};

/// A file of the ISO 9660 tree, with its XA field.
struct DiscFile {
    std::uint32_t lbn = 0;
    std::uint32_t size = 0;
    std::uint16_t attributes = 0;
    std::uint8_t file_number = 0;
    bool directory = false;
};

class CDImage {
public:
    /// Reads and checks every sector: sync, header address in BCD, mode 2, the two copies of the subheader,
    /// the EDC and, in Form 1, the P and Q parity.
    /// Without `with_file_system` it checks the sectors alone.
    explicit CDImage(std::vector<std::uint8_t> bin, bool with_file_system = true);

    std::uint32_t SectorCount() const { return static_cast<std::uint32_t>(sectors_.size()); }
    const RawSector& Sector(std::uint32_t lbn) const { return sectors_.at(lbn); }

    /// The ISO 9660 tree, by path from the root such as "VCD/INFO.VCD" (without the version).
    const std::map<std::string, DiscFile>& Files() const { return files_; }
    const std::string& SystemIdentifier() const { return system_id_; }
    bool HasXASignature() const { return xa_signature_; }
    std::uint32_t VolumeSpace() const { return volume_space_; }

    /// A file's user data: 2,048 bytes a sector of Form 1 (cut to its size), 2,324 of Form 2.
    std::vector<std::uint8_t> FileData(const std::string& path) const;

private:
    void ReadFileSystem();
    void ReadDirectory(const std::string& path, std::uint32_t lbn, std::uint32_t size, int depth);

    std::vector<RawSector> sectors_;
    std::map<std::string, DiscFile> files_;
    std::string system_id_;
    bool xa_signature_ = false;
    std::uint32_t volume_space_ = 0;
};

/// ECMA-130's EDC, computed bit by bit.
std::uint32_t SlowEDC(const std::uint8_t* bytes, std::size_t count);

}  // namespace vcdcheck
