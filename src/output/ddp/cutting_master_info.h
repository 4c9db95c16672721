#pragma once

#include <cstdint>
#include <span>
#include <vector>

class DVD_DDPPackage;

/// The cutting master information that a DVD-R master disc carries for the plant: the DDP records of the
/// package's current layer and their data streams, in one buffer that the recorder writes with its vendor
/// command.
class CuttingMasterInfo {
public:
    static constexpr std::size_t kSize = 0xE0000;

    /// The package must outlive the information.
    explicit CuttingMasterInfo(const DVD_DDPPackage& package);

    /// Lays out the current layer's records.
    void Build();
    std::span<const std::uint8_t> GetBuffer() const { return buffer_; }

private:
    const DVD_DDPPackage& package_;
    std::vector<std::uint8_t> buffer_;
};
