/*
 * Fills the tables that list program chains, for titles and for menus by language, and has a
 * PGCBuilder fill each chain. A table is resized before its chains are built, because the builders
 * keep references to its entries until Finalize. The search pointers get their categories after
 * the chains of their table are built, and BuildMenus then reads those categories to note which
 * menus a language has.
 */
#include "dvd/navigation/info/pgc_table_builder.h"

#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/root/zr_editor.h"

namespace {

/// Neighbours of one parental group are alternatives, of which the player's level picks one.
void MarkParentalBlocks(auto& pointers, const std::vector<PGCEditor>& pgcs) {
    // An empty group joins nothing, so chains without a group never form a block.
    const auto joined = [&](std::size_t first, std::size_t second) {
        const std::string& group = pgcs[first].GetParentalGroupIDReference();
        return !group.empty() && group == pgcs[second].GetParentalGroupIDReference();
    };
    for (std::size_t index = 0; index < pgcs.size(); ++index) {
        const bool follows = index > 0 && joined(index - 1, index);
        const bool precedes = index + 1 < pgcs.size() && joined(index, index + 1);
        if (!follows && !precedes) continue;

        auto& category = pointers[index].category;
        category.block_type = PGCBlockType::Parental;
        // Groups A, A, A, B give First, Middle and Last for the three, while the lone B is skipped
        // above and keeps its initial category.
        category.block_mode = !follows ? BlockMode::First : precedes ? BlockMode::Middle : BlockMode::Last;
    }
}

/// The fields that the search pointers of menus and of titles have in common.
void Categorize(auto& pointers, const std::vector<PGCEditor>& pgcs, const ZREditor& project) {
    for (std::size_t index = 0; index < pgcs.size(); ++index) {
        pointers[index].category.entry = pgcs[index].GetEntry();
        pointers[index].category.PTL_ID_FLD = pgcs[index].GetPTL_ID_FLD();
    }
    // Without parental countries the groups have no effect, and no blocks are marked.
    if (project.GetVMG().GetParentalCountryCount() > 0) MarkParentalBlocks(pointers, pgcs);
}

// The video manager has a single flag, so any entry menu sets it, whatever its ID. The type of the
// pointer's `has` field picks between the two overloads.
void NoteEntryMenu(VMGM_EXST& has, MenuIDs) { has.title_menu = true; }

void NoteEntryMenu(VTSM_EXST& has, MenuIDs menu) {
    switch (menu) {
        case MenuIDs::Root: has.root_menu = true; break;
        case MenuIDs::Subtitle: has.subpicture_menu = true; break;
        case MenuIDs::Audio: has.audio_menu = true; break;
        case MenuIDs::Angle: has.angle_menu = true; break;
        case MenuIDs::Chapter: has.chapter_menu = true; break;
        default: break;
    }
}

}  // namespace

void PGCTableBuilder::BuildPGC(PGCI& pgci, const PGCNode& node) {
    // A deque does not move its elements when it grows at the end, and the builders, with their
    // reference and const members, could not be assigned anyway.
    builders_.emplace_back(plan_, pgci, node).BuildPGCI();
}

void PGCTableBuilder::BuildTitles(VTS_PGCIT& table, const NavNode& nav) {
    table.Resize(nav.GetPGCNodeCount());
    std::vector<PGCEditor> pgcs;
    for (std::size_t index = 0; index < table.entries.size(); ++index) {
        const PGCNode& node = nav.GetPGCNodes()[index];
        pgcs.push_back(plan_.GetZREditor().GetPGC(node.GetRef()));
        // `pgcs`, the entries and the search pointers share one index, on which Categorize relies.
        table.search_pointers[index].category.VTS_TTN = node.GetTitleNum();
        BuildPGC(table.entries[index], node);
    }
    Categorize(table.search_pointers, pgcs, plan_.GetZREditor());
}

template <typename UnitTable>
void PGCTableBuilder::BuildMenus(UnitTable& table, const LUArray& units, const NavNode& nav) {
    table.Resize(units.Size());
    for (std::uint32_t index = 0; index < units.Size(); ++index) {
        // The nodes must be in the order of the units; `at` throws if there are too few.
        BuildMenuUnit(table.entries[index], units.Get(index), nav.GetLUNodes().at(index));

        auto& pointer = table.search_pointers[index];
        pointer.language_code = units.Get(index).GetLanguage();
        for (const VTSM_PGCI_SRP& menu : table.entries[index].search_pointers) {
            // The entry flag and menu type were set by BuildMenuUnit just above, so this loop
            // cannot come before it.
            if (menu.category.entry) NoteEntryMenu(pointer.has, MenuIDs{menu.category.menu_type.Get32()});
        }
    }
}

// The template is defined in this source file, so other files can link only to the two tables
// instantiated here.
template void PGCTableBuilder::BuildMenus(VMGM_PGCI_UT&, const LUArray&, const NavNode&);
template void PGCTableBuilder::BuildMenus(VTSM_PGCI_UT&, const LUArray&, const NavNode&);

void PGCTableBuilder::BuildMenuUnit(VTSM_LU& table, const LUEditor& unit, const LUNode& node) {
    table.Resize(unit.GetSRPCount());
    std::vector<PGCEditor> pgcs;
    for (std::uint32_t index = 0; index < table.entries.size(); ++index) {
        const SRPEditor pointer = unit.GetSRP(index);
        BuildPGC(table.entries[index], *node.FindPGCNode(pointer.GetBPIDReference(), true));

        pgcs.push_back(plan_.GetZREditor().GetPGC(pointer.GetBPIDReference()));
        if (pgcs.back().GetEntry()) {
            // Only an entry chain carries a menu type; other chains keep the initial value.
            table.search_pointers[index].category.menu_type = static_cast<std::uint32_t>(pointer.GetMenuID());
        }
    }
    Categorize(table.search_pointers, pgcs, plan_.GetZREditor());
}

void PGCTableBuilder::Finalize() {
    for (PGCBuilder& builder : builders_) builder.FinalizePGCI();
}
