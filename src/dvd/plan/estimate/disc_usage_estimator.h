#pragma once

#include <cstdint>
#include <map>

class CVOBSNode;
class CVolumePlan;

/// Estimates the sectors of a volume whose VOBs are planned and not yet multiplexed. It reads the streams of
/// each domain once. `vts` is the index of a title set in the plan, from 0.
class DiscUsageEstimator {
public:
    explicit DiscUsageEstimator(const CVolumePlan& plan) : plan_(plan) {}

    std::uint32_t VMGIFileBlocks() const;
    std::uint32_t VMGIBackupBlocks() const;
    /// The IFO, and likewise its backup.
    std::uint32_t VTSIFileBlocks(std::uint32_t vts) const;

    std::uint32_t VMGMenuBlocks();
    std::uint32_t VTSMenuBlocks(std::uint32_t vts);
    std::uint32_t TitleBlocks(std::uint32_t vts);
    /// Any of those three.
    std::uint32_t Blocks(const CVOBSNode& vobs);

    /// The project's DVD-ROM folder; 0 when it cannot be read. The project keeps the figure, and one that it
    /// has already is trusted.
    std::uint32_t DVDROMBlocks() const;

    /// All of the above.
    std::uint32_t ContentBlocks();
    /// With the file systems.
    std::uint32_t TotalBlocks();

private:
    const CVolumePlan& plan_;
    std::map<const CVOBSNode*, std::uint32_t> known_blocks_;
};
