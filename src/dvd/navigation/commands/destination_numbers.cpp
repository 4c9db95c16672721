/*
 * Resolves the names in one program chain's commands by asking the project's lookups, with the
 * source's domain, title set and language as the context. A program chain's name is mostly checked
 * by GetDestination first, and the number found then passes through Found, so that neither an
 * unknown name nor a 0 gets into a command. Cells are counted apart from that: FirstCellOf walks
 * the navigation nodes of the volume plan, and falls back on the index of the entry point. A
 * refusal leaves as a CCmndInfoException.
 */
#include "dvd/navigation/commands/destination_numbers.h"

#include "dvd/plan/nav_node.h"
#include "dvd/plan/volume_plan.h"
#include "model/project/dvdstructures/audio_zone.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"

namespace {

[[noreturn]] void ThrowUnreachable(const std::string& name) {
    throw CCmndInfoException::Unreachable("Failed to find destination " + name, name);
}

// The project's lookups answer 0 for what they do not find, and no command may hold that.
std::uint32_t Found(std::uint32_t number, const std::string& name) {
    if (number == 0) ThrowUnreachable(name);
    return number;
}

// The count runs on from one program to the next. With programs of 2 and 3 cells, an entry point
// on the second program's first cell gives 3. Where several cells carry the name, the first one
// counts.
std::optional<std::uint32_t> FindCellNumber(const PGCNode& pgc, const std::string& entry_point) {
    std::uint32_t number = 0;
    for (const PGNode& program : pgc.GetPGNodes()) {
        for (const CellRefNode& cell : program.GetCellRefs()) {
            ++number;
            if (cell.GetEntryPointName() == entry_point) return number;
        }
    }
    return std::nullopt;
}

}  // namespace

PGCEditor DestinationNumbers::GetDestination(const std::string& pgc) const {
    // An empty name becomes an invalid editor without a lookup, and so is refused below like an
    // unknown one.
    const PGCEditor destination = pgc.empty() ? PGCEditor() : root_.GetPGC(pgc);
    if (!destination.IsValid()) ThrowUnreachable(pgc);
    return destination;
}

LanguageCode DestinationNumbers::GetLanguageOf(const PGCEditor& menu) const {
    const std::string srp = menu.GetSrpIDReference();
    switch (menu.GetPlayerDomain()) {
        case PlayerDomain::VideoManagerMenu: return root_.GetVMG().GetMenuSRPLanguage(srp);
        case PlayerDomain::TitleSetMenu: return root_.GetVTS(menu.GetVTSRef()).GetMenuSRPLanguage(srp);
        case PlayerDomain::AudioManagerMenu: return root_.GetAMG().GetMenuSRPLanguage(srp);
        default: return 0;
    }
}

LanguageCode DestinationNumbers::GetMenuLanguage() const { return GetLanguageOf(source_); }

std::uint32_t DestinationNumbers::Title(const std::string& pgc) const {
    // A 0 from the lookup is no error here, unlike elsewhere: title 1 stands in, provided that the
    // project has a title at all.
    if (const std::uint32_t title = root_.GetTitleNumberOfPGC(pgc)) return title;
    if (root_.GetTTCount() == 0)
        throw CCmndInfoException("no titles found", "goes to a title, and the project has none");
    return 1;
}

std::uint32_t DestinationNumbers::ManagerPGC(const std::string& pgc) const {
    // Only a menu of the audio manager looks among that manager's menus. Every other source looks
    // among those of the video manager, and a destination in any other domain is refused.
    const PlayerDomain manager = source_.GetPlayerDomain() == PlayerDomain::AudioManagerMenu
                                     ? PlayerDomain::AudioManagerMenu
                                     : PlayerDomain::VideoManagerMenu;
    const PGCEditor destination = GetDestination(pgc);
    if (destination.GetPlayerDomain() != manager) ThrowUnreachable(pgc);
    return Found(root_.GetPGCNumberOfPGC(manager, {}, GetLanguageOf(destination), pgc), pgc);
}

std::uint32_t DestinationNumbers::VTSTitle(const std::string& pgc) const {
    return Found(root_.GetVTSTitleNumberOfPGC(source_.GetVTSRef(), GetDestination(pgc).Name()), pgc);
}

std::uint32_t DestinationNumbers::Chapter(const std::string& pgc, const std::string& entry_point) const {
    // Checked apart from the chapter lookup, so that an unknown program chain is reported by its
    // own name and an unknown entry point by that of the entry point.
    if (!GetDestination(pgc).FindEntryPoint(entry_point).IsValid()) ThrowUnreachable(entry_point);
    return Found(root_.GetPTTNumber(source_.GetVTSRef(), pgc, entry_point), entry_point);
}

std::uint32_t DestinationNumbers::PGC(const std::string& pgc) const {
    return Found(root_.GetPGCNumberOfPGC(source_.GetPlayerDomain(), source_.GetVTSRef(), GetMenuLanguage(),
                                         GetDestination(pgc).Name()),
                 pgc);
}

std::uint32_t DestinationNumbers::Program(const std::string& entry_point) const {
    return entry_point.empty() ? 0 : source_.GetEntryPoint(entry_point).GetLogicalSequence();
}

std::uint32_t DestinationNumbers::Cell(const std::string& entry_point) const {
    if (entry_point.empty()) return 0;
    const EntryPointEditor entry = source_.GetEntryPoint(entry_point);
    if (!entry.IsValid())
        throw CCmndInfoException::Unreachable("Failed to find cell/program " + entry_point, entry_point);
    return FirstCellOf(entry);
}

std::uint32_t DestinationNumbers::ResumeCell(const std::string& entry_point) const {
    // Unlike Cell, this takes a name that the source does not hold, and answers the first cell.
    const EntryPointEditor entry = source_.FindEntryPoint(entry_point);
    return entry.IsValid() ? FirstCellOf(entry) : 1;
}

// An entry point of a title has a cell for each of its angles, and any other just one.
std::uint32_t DestinationNumbers::FirstCellOf(const EntryPointEditor& entry) const {
    for (const CVTSNode& title_set : plan_.GetVTSNodes()) {
        const PGCNode* const title = title_set.GetTitle().GetNavNode().FindPGCNode(source_.Name());
        // A title set without the source, or without a cell of that name, is passed over and the
        // next one tried.
        if (const auto number = title ? FindCellNumber(*title, entry.Name()) : std::nullopt) return *number;
    }
    // Reached when no title in the plan has such a cell, as for a menu. The index counts from 0,
    // so the third entry point gives cell 3.
    return entry.Index() + 1;
}
