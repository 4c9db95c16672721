#pragma once

#include <map>
#include <memory>

#include "dvd/plan/layout/title_set_layout.h"

/// The sector map of the VIDEO_TS folder, and the one source of title-set numbers. Give every record its
/// sizes and block boundaries, call `Place`, and then read names and positions.
class VIDEOTSLayout {
public:
    using VTS = TitleSetLayout;

    VIDEOTSLayout() { vmg_.SetNumber(0); }

    VTS& GetVMG() { return vmg_; }
    const VTS& GetVMG() const { return vmg_; }

    VTS& GetOrAddVTS(const std::string& name);
    // These two throw when there is no such record.
    const VTS& GetVTS(const std::string& name) const;
    /// Number 0 is the video manager.
    const VTS& FindVTS(std::uint32_t number) const;

    /// Learns from a file of the disc that is being edited where the title VOBs of its title set start.
    void NoteExistingFile(const std::string& path, std::uint32_t start_sector);

    /// Places and numbers all records, in the sectors from `first_sector` up to `end_sector`. `layer_break`
    /// is the first sector of the second layer, or 0. Throws the errors of `EditDisc`.
    ///
    /// On one layer, with no files to keep, the title sets follow one another by name and the end is not
    /// checked. Otherwise they go where they fit, and are numbered by position.
    void Place(std::uint32_t first_sector, std::uint32_t end_sector, bool edit_in_place,
               std::uint32_t layer_break);

    const TitleSetPaddingBase& GetReservePolicy() const;
    /// Whether the file system may put the files elsewhere, at the same distances from one another.
    bool IsPositionsFree() const { return positions_free_; }
    /// Nothing unless it lies in a VOB file.
    std::optional<LayerBreakLocation> LocateLayerBreak() const;

private:
    std::map<std::string, VTS> title_sets_;
    VTS vmg_{*this, {}};
    std::unique_ptr<TitleSetPaddingBase> reserve_policy_;
    bool positions_free_ = true;
};
