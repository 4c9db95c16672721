/*
 * Derives names, sizes and positions of a title set's files from a few stored sizes and one
 * anchor, the start of the title VOBs. Files in front of the anchor are found by subtracting
 * sizes, those behind it by adding. The reserve and the gap come from the padding policy of the
 * owning layout, so that policy must exist before PlaceAt or any total is asked for. Changing a
 * size after placement shifts the other files, but never the anchor.
 */
#include "dvd/plan/layout/title_set_layout.h"

#include <algorithm>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/plan_messages.h"
#include "core/media/disc_capacity.h"
#include "dvd/plan/layout/existing_file_name.h"
#include "dvd/plan/layout/video_ts_layout.h"

namespace {

using FileType = TitleSetFileName::Type;

std::string FileName(std::uint32_t title_set, FileType type, std::uint32_t part = 0) {
    if (title_set != 0) {
        return TitleSetFileName{
            .title_set = static_cast<int>(title_set), .part = static_cast<int>(part), .type = type}
            .ToString();
    }
    if (type == FileType::VOB) return kVideoManagerVOB;
    return type == FileType::IFO ? kVideoManagerIFO : kVideoManagerBUP;
}

// Where something of `size` sectors starts if it ends at `end`.
std::uint32_t StartBefore(std::uint32_t end, std::uint32_t size) {
    // Without this test the unsigned subtraction would wrap to a huge sector number when the files
    // in front of the title VOBs have outgrown their room.
    if (size > end) throw EditDisc::errMustDefragmentThisDisc();
    return end - size;
}

}  // namespace

std::uint32_t TitleSetLayout::GetNumber() const {
    if (!number_) QK_X::Throw(msg::kLayoutNotReady);
    return *number_;
}

std::string TitleSetLayout::GetIFOFileName() const { return FileName(GetNumber(), FileType::IFO); }

std::string TitleSetLayout::GetVOBFileName(std::uint32_t file) const {
    return FileName(GetNumber(), FileType::VOB, file);
}

std::string TitleSetLayout::GetBUPFileName() const { return FileName(GetNumber(), FileType::BUP); }

std::uint32_t TitleSetLayout::GetVOBFileSectors(std::uint32_t file) const {
    // A title file's size is the difference of two running totals. If the titles fill two and a
    // half files, parts 1 and 2 are full, part 3 is half full and part 4 gets 0.
    return file == 0 ? sizes_.menu_vob : SectorsInTitleFiles(file) - SectorsInTitleFiles(file - 1);
}

std::uint32_t TitleSetLayout::SectorsInTitleFiles(std::uint32_t count) const {
    // The product is formed in 64 bits, since a large count could overflow 32 bits before the
    // minimum caps it.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{count} * kMaxVOBFileSectors, sizes_.title_vobs));
}

std::uint32_t TitleSetLayout::GetGrowthReserve() const {
    return layout_.GetReservePolicy().GetGrowthReserve(sizes_);
}

std::uint32_t TitleSetLayout::GetBUPGap() const { return layout_.GetReservePolicy().GetBUPGap(sizes_); }

std::uint32_t TitleSetLayout::GetContentSectors() const {
    // A record without files must be tested for first, as the classic gap does not depend on the
    // sizes and would still claim sectors. The last term is the backup, which is as large as the
    // IFO.
    return sizes_ == TitleSetSizes{} ? 0 : GetUsedSectors() + sizes_.title_vobs + GetBUPGap() + sizes_.ifo;
}

std::uint32_t TitleSetLayout::GetAllocatedSectors() const {
    return sizes_ == TitleSetSizes{} ? 0 : GetGrowthReserve() + GetContentSectors();
}

void TitleSetLayout::PlaceAt(std::uint32_t start_sector) {
    // Undoes what GetStartSector subtracts, so the two agree as long as sizes and padding stay the
    // same.
    title_vob_start_ = start_sector + GetGrowthReserve() + GetUsedSectors();
}

std::uint32_t TitleSetLayout::TitleVOBStart() const {
    if (!title_vob_start_) QK_X::Throw(msg::kLayoutNotReady);
    return *title_vob_start_;
}

std::uint32_t TitleSetLayout::GetStartSector() const {
    return StartBefore(GetIFOFileStart(), GetGrowthReserve());
}

std::uint32_t TitleSetLayout::GetIFOFileStart() const {
    return StartBefore(TitleVOBStart(), GetUsedSectors());
}

std::uint32_t TitleSetLayout::GetVOBFileStart(std::uint32_t file) const {
    if (file == 0) return StartBefore(TitleVOBStart(), sizes_.menu_vob);
    return TitleVOBStart() + SectorsInTitleFiles(file - 1);
}

std::uint32_t TitleSetLayout::GetBUPFileStart() const {
    return TitleVOBStart() + sizes_.title_vobs + GetBUPGap();
}

std::set<std::uint32_t> TitleSetLayout::ComputeLayerBreakCandidates() const {
    const std::uint32_t ifo = GetGrowthReserve();
    const std::uint32_t menus = ifo + sizes_.ifo;
    const std::uint32_t titles = menus + sizes_.menu_vob;
    const std::uint32_t gap = titles + sizes_.title_vobs;

    // The set sorts the offsets and merges equal ones, as when there is no menu VOB and menus and
    // titles begin at the same offset.
    std::set<std::uint32_t> candidates = {ifo, menus, titles, gap, gap + GetBUPGap()};
    for (const std::uint32_t offset : menu_boundaries_) candidates.insert(menus + offset);
    for (const std::uint32_t offset : title_boundaries_) candidates.insert(titles + offset);
    // Offset 0 and the full size are the outer edges, where a break would not divide the title
    // set.
    candidates.erase(0);
    candidates.erase(GetAllocatedSectors());
    return candidates;
}

std::optional<LayerBreakLocation> TitleSetLayout::LocateLayerBreak() const {
    if (layer_break_offset_ == 0) return std::nullopt;

    const std::uint32_t sector = GetStartSector() + layer_break_offset_;
    for (std::uint32_t file = 0; file <= TitleSetFileName::kLastPart; ++file) {
        const std::uint32_t start = GetVOBFileStart(file);
        // Testing the start first keeps the subtraction from wrapping. An empty file has 0 sectors
        // and can never match, so a break in the IFO, a gap or the backup falls through to
        // nothing.
        if (sector >= start && sector - start < GetVOBFileSectors(file)) {
            return LayerBreakLocation{GetVOBFileName(file), sector - start};
        }
    }
    return std::nullopt;
}

void TitleSetLayout::SetExistingFile(const std::string& path) {
    // A path that does not parse leaves an earlier number in place.
    if (const auto file = ParseExistingFileName(path)) existing_number_ = file->title_set;
}

std::string TitleSetLayout::GetExistingVOBFileName(std::uint32_t file) const {
    return existing_number_ ? FileName(*existing_number_, FileType::VOB, file) : std::string();
}
