#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "dvd/plan/layout/title_set_padding.h"

class VIDEOTSLayout;

/// Where the second layer begins.
struct LayerBreakLocation {
    std::string file_name;
    std::uint32_t offset = 0;  ///< In sectors from the start of the file.

    bool operator==(const LayerBreakLocation&) const = default;
};

/// The sectors of one title set, or of the video manager, which has no title VOBs:
///
///     growth reserve | IFO | menu VOB | title VOBs | gap | BUP
///
/// Positions count from the start of the volume. VOB file 0 holds the menus, and the titles fill files 1 and
/// up. Whatever needs a number, a position or the padding throws `msg::kLayoutNotReady` before the placement.
class TitleSetLayout {
public:
    TitleSetLayout(const VIDEOTSLayout& layout, std::string name) : layout_(layout), name_(std::move(name)) {}
    TitleSetLayout(const TitleSetLayout&) = delete;
    TitleSetLayout& operator=(const TitleSetLayout&) = delete;

    /// That of the plan's title set; empty for the video manager.
    const std::string& GetName() const { return name_; }

    /// 0 for the video manager.
    std::uint32_t GetNumber() const;
    void SetNumber(std::uint32_t number) { number_ = number; }

    std::string GetIFOFileName() const;
    std::string GetVOBFileName(std::uint32_t file) const;
    std::string GetBUPFileName() const;

    // Sizes.

    void SetIFOSectors(std::uint32_t sectors) { sizes_.ifo = sectors; }
    void SetMenuVOBSectors(std::uint32_t sectors) { sizes_.menu_vob = sectors; }
    void SetTitleVOBSectors(std::uint32_t sectors) { sizes_.title_vobs = sectors; }

    std::uint32_t GetIFOSectors() const { return sizes_.ifo; }
    std::uint32_t GetTitleVOBSectors() const { return sizes_.title_vobs; }
    /// 0 past the last file.
    std::uint32_t GetVOBFileSectors(std::uint32_t file) const;
    /// The IFO and the menu VOB.
    std::uint32_t GetUsedSectors() const { return sizes_.ifo + sizes_.menu_vob; }
    std::uint32_t GetGrowthReserve() const;
    std::uint32_t GetBUPGap() const;
    // From the IFO, and from the growth reserve, to the end of the backup. Both are 0 without any file.
    std::uint32_t GetContentSectors() const;
    std::uint32_t GetAllocatedSectors() const;

    // Positions. They hang on that of the title VOBs, which an edited disc dictates; what no longer fits in
    // front of those is `EditDisc::errMustDefragmentThisDisc`.

    void PlaceAt(std::uint32_t start_sector);
    void SetTitleVOBStart(std::uint32_t sector) { title_vob_start_ = sector; }

    /// That of the growth reserve.
    std::uint32_t GetStartSector() const;
    std::uint32_t GetIFOFileStart() const;
    std::uint32_t GetVOBFileStart(std::uint32_t file) const;
    std::uint32_t GetBUPFileStart() const;

    // The layer break.

    // A block that is not joined seamlessly begins that many sectors into the menus or the titles.
    void AddMenuBoundary(std::uint32_t offset) { menu_boundaries_.insert(offset); }
    void AddTitleBoundary(std::uint32_t offset) { title_boundaries_.insert(offset); }

    /// The offsets from the start sector at which a file or such a block begins or ends, but for the two ends
    /// of the title set.
    std::set<std::uint32_t> ComputeLayerBreakCandidates() const;
    /// From the start sector; 0 when the break lies elsewhere.
    void SetLayerBreakOffset(std::uint32_t offset) { layer_break_offset_ = offset; }
    /// Nothing unless it lies in one of the VOB files.
    std::optional<LayerBreakLocation> LocateLayerBreak() const;

    // Its files on the disc that is being edited.

    /// Takes the number that the title set has there from the path of one of its files; ignores other paths.
    void SetExistingFile(const std::string& path);
    std::optional<std::uint32_t> GetExistingNumber() const { return existing_number_; }
    bool IsOnExistingDisc() const { return existing_number_.has_value(); }
    /// Empty unless it is on that disc.
    std::string GetExistingVOBFileName(std::uint32_t file) const;

    /// Whether those files are dropped and written anew.
    bool GetDiscardExisting() const { return discard_existing_; }
    void SetDiscardExisting(bool discard) { discard_existing_ = discard; }
    bool KeepsExistingFiles() const { return IsOnExistingDisc() && !discard_existing_; }

private:
    std::uint32_t TitleVOBStart() const;
    std::uint32_t SectorsInTitleFiles(std::uint32_t count) const;

    const VIDEOTSLayout& layout_;
    std::string name_;
    std::optional<std::uint32_t> number_;
    TitleSetSizes sizes_;
    std::optional<std::uint32_t> title_vob_start_;
    std::set<std::uint32_t> menu_boundaries_;
    std::set<std::uint32_t> title_boundaries_;
    std::uint32_t layer_break_offset_ = 0;
    std::optional<std::uint32_t> existing_number_;
    bool discard_existing_ = false;
};
