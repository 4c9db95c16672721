/*
 * Owns the records of the video manager and the title sets, and drives their placement. Place
 * picks the padding, puts the video manager first and hands the rest of the room to one of the
 * three placement functions. For a disc edited in place, each record must first learn its existing
 * number, then NoteExistingFile can fix where its title VOBs start, and only then may Place run.
 */
#include "dvd/plan/layout/video_ts_layout.h"

#include <algorithm>
#include <vector>

#include "core/errors/edit_disc_errors.h"
#include "core/errors/plan_messages.h"
#include "dvd/plan/layout/existing_file_name.h"
#include "dvd/plan/layout/title_set_placement.h"

namespace {

std::unique_ptr<TitleSetPaddingBase> ChoosePadding(bool edit_in_place) {
    if (edit_in_place) return std::make_unique<EditDiscTitleSetPadding>();
    return std::make_unique<ClassicTitleSetPadding>();
}

}  // namespace

VIDEOTSLayout::VTS& VIDEOTSLayout::GetOrAddVTS(const std::string& name) {
    // Built in place, because a record cannot be copied and holds a reference to this layout. Map
    // nodes do not move, so references handed out earlier stay valid as more are added.
    return title_sets_.try_emplace(name, *this, name).first->second;
}

const VIDEOTSLayout::VTS& VIDEOTSLayout::GetVTS(const std::string& name) const {
    const auto found = title_sets_.find(name);
    if (found == title_sets_.end()) QK_X::Throw(msg::kTitleSetNotInLayout);
    return found->second;
}

const VIDEOTSLayout::VTS& VIDEOTSLayout::FindVTS(std::uint32_t number) const {
    if (number == 0) return vmg_;
    for (const auto& [name, title_set] : title_sets_) {
        // GetNumber throws for a record that has no number yet, so a search before Place fails
        // with the not-ready error.
        if (title_set.GetNumber() == number) return title_set;
    }
    QK_X::Throw(msg::kTitleSetNotInLayout);
}

void VIDEOTSLayout::NoteExistingFile(const std::string& path, std::uint32_t start_sector) {
    const std::optional<TitleSetFileName> file = ParseExistingFileName(path);
    // Part 1 is the first title file, so its start is the anchor for the whole title set; part 0
    // is the menus.
    if (!file || file->type != TitleSetFileName::Type::VOB || file->part != 1) return;

    for (auto& [name, title_set] : title_sets_) {
        if (title_set.GetExistingNumber() == static_cast<std::uint32_t>(file->title_set)) {
            title_set.SetTitleVOBStart(start_sector);
        }
    }
}

void VIDEOTSLayout::Place(std::uint32_t first_sector, std::uint32_t end_sector, bool edit_in_place,
                          std::uint32_t layer_break) {
    std::vector<VTS*> title_sets;
    for (auto& [name, title_set] : title_sets_) {
        // Clears what an earlier call to Place may have left, since only a title set laid across
        // the break gets a new offset.
        title_set.SetLayerBreakOffset(0);
        title_sets.push_back(&title_set);
    }
    const bool any_kept = std::ranges::any_of(title_sets, &VTS::KeepsExistingFiles);
    if (any_kept && !edit_in_place) throw EditDisc::errInconsistantDisc();

    // A layer_break of 0 can never lie above the unsigned first_sector, so it selects a single
    // layer.
    const bool dual_layer = first_sector < layer_break && layer_break < end_sector;
    // Must come before PlaceAt and GetAllocatedSectors, which read the policy through this layout
    // and throw without it.
    reserve_policy_ = ChoosePadding(edit_in_place);
    positions_free_ = !dual_layer && !edit_in_place;

    vmg_.PlaceAt(first_sector);
    const SectorRange room = {first_sector + vmg_.GetAllocatedSectors(), end_sector};
    if (dual_layer) {
        // A video manager that ends exactly at the break still passes, and leaves no room on the
        // first layer.
        if (room.start > layer_break) throw EditDisc::errVMGDoesNotFitOnLayer1();
        if (any_kept) throw EditDisc::errNoDualLayerEOD();
        PlaceOnTwoLayers(title_sets, room, layer_break);
    } else if (any_kept) {
        PlaceAroundKeptFiles(title_sets, room);
    } else {
        PlaceInSequence(title_sets, room.start);
    }
}

const TitleSetPaddingBase& VIDEOTSLayout::GetReservePolicy() const {
    if (!reserve_policy_) QK_X::Throw(msg::kLayoutNotReady);
    return *reserve_policy_;
}

std::optional<LayerBreakLocation> VIDEOTSLayout::LocateLayerBreak() const {
    for (const auto& [name, title_set] : title_sets_) {
        if (auto location = title_set.LocateLayerBreak()) return location;
    }
    return std::nullopt;
}
