/*
 * Follows the tables of a planned disc the way a player would, and refuses the disc at the first
 * step that leads nowhere. The title list of the video manager is checked against the title sets
 * first, then each title set is followed from chapters to program chains, programs and cells. The
 * first fault throws, so a message names one title and later ones go unchecked.
 */
#include "dvd/navigation/info/navigation_check.h"

#include <string>

#include "core/errors/ifo_messages.h"
#include "core/errors/qk_x.h"
#include "dvd/ifo/information_files.h"
#include "dvd/plan/layout/title_set_layout.h"
#include "dvd/plan/volume_plan.h"

namespace {

// Never returns, which the checks rely on: code after a failed test would go on to index or
// dereference what was just found missing.
[[noreturn]] void Refuse(const std::string& title, const std::string& fault) {
    QK_X::Throw(msg::kUnplayableTitle, title + " " + fault);
}

// Takes an index from 0 and names it from 1, so index 0 reads "Title 1 of the disc". The overload
// with a title set number is for positions within that set, which may differ from those on the
// disc.
std::string TitleName(std::size_t title) { return "Title " + std::to_string(title + 1) + " of the disc"; }

std::string TitleName(std::size_t title, std::uint32_t title_set) {
    return "Title " + std::to_string(title + 1) + " of title set " + std::to_string(title_set);
}

/// A program's entry cell, and every cell after it, must lie in the VOB files of the titles.
void CheckProgramChain(const PGCI& chain, std::uint32_t vob_sectors, const std::string& title) {
    const std::uint32_t programs = chain.general.counts.PG_Ns;
    const std::uint32_t cells = chain.general.counts.C_Ns;
    if (programs == 0) Refuse(title, "has no program");
    // The counts in the general part and the tables themselves are stored apart, so they are
    // compared here. The table is known to exist before its size is read, and the loops below
    // depend on that.
    if (cells == 0 || !chain.cell_playback || chain.cell_playback->size() != cells)
        Refuse(title, "has no cell to play");
    if (!chain.program_map || chain.program_map->size() != programs)
        Refuse(title, "has programs that name no cell");
    for (const EN_CN& entry : *chain.program_map) {
        // Cells are numbered from 1: in a chain of 5 cells the entries 1 to 5 pass, while 0 and 6
        // are refused.
        if (entry < 1 || entry > cells) Refuse(title, "has a program whose first cell does not exist");
    }
    for (const C_PBI& cell : *chain.cell_playback) {
        // Sectors count from 0 within the title video, so with 1000 sectors the last VOBU of a
        // cell may end at 999 but not at 1000.
        if (cell.C_FVOBU_SA > cell.C_LVOBU_SA || cell.C_LVOBU_EA >= vob_sectors)
            Refuse(title, "has a cell outside the title set's video");
    }
}

void CheckTitleSet(const CVTSNode& title_set) {
    const VTSI& tables = title_set.GetVTSI();
    const std::uint32_t vob_sectors = title_set.GetTitle().GetVOBS().GetPackCount();
    const auto& chains = tables.program_chains.entries;
    for (std::size_t index = 0; index < tables.chapters.entries.size(); ++index) {
        const std::string title = TitleName(index, title_set.GetLayout().GetNumber());
        const TTU& chapters = tables.chapters.entries[index];
        if (chapters.empty()) Refuse(title, "has no chapter: its program chain has no entry point");
        for (const PTT_SRP& chapter : chapters) {
            // Program chain numbers start at 1. The range is tested before the number is used as
            // an index, since 0 would wrap round in the subtraction below.
            if (chapter.pgc_number < 1 || chapter.pgc_number > chains.size())
                Refuse(title, "has a chapter in a program chain that the title set does not hold");
            const PGCI& chain = chains[chapter.pgc_number - 1];
            // Runs for each chapter, so a chain that several chapters share is gone through again
            // with the same result. It comes before the program number is tested, so that PG_Ns is
            // already known to agree with the program map.
            CheckProgramChain(chain, vob_sectors, title);
            if (chapter.program_number < 1 || chapter.program_number > chain.general.counts.PG_Ns)
                Refuse(title, "has a chapter at a program that its program chain does not hold");
        }
    }
}

/// The title set that the layout gave the number, which is that of its files.
const CVTSNode* NumberedTitleSet(const CVolumePlan& plan, std::uint32_t number) {
    // Looks by number and not by position in the list. The result points into the plan, and is
    // null when no title set has the number.
    for (const CVTSNode& title_set : plan.GetVTSNodes()) {
        if (title_set.GetLayout().GetNumber() == number) return &title_set;
    }
    return nullptr;
}

}  // namespace

void CheckNavigation(const CVolumePlan& plan) {
    const auto& titles = plan.GetVMGNode().GetVMGI().titles.entries;
    for (std::size_t index = 0; index < titles.size(); ++index) {
        const TT_SRP& title = titles[index];
        if (title.chapter_count == 0)
            Refuse(TitleName(index), "has no chapter: its program chain has no entry point");
        const CVTSNode* const title_set = NumberedTitleSet(plan, title.title_set_number);
        if (!title_set) Refuse(TitleName(index), "lies in a title set that the disc does not hold");
        const auto& chapters = title_set->GetVTSI().chapters.entries;
        // VTS_TTN is the place of the title within its own title set, from 1: title 5 of the disc
        // with a VTS_TTN of 2 is found at index 1 of the chapters. The test guards that index in
        // the next comparison.
        if (title.VTS_TTN < 1 || title.VTS_TTN > chapters.size())
            Refuse(TitleName(index), "is missing from its title set");
        // The chapter count is held both here and in the title set, and the two must agree.
        if (title.chapter_count != chapters[title.VTS_TTN - 1].size())
            Refuse(TitleName(index), "has another number of chapters in its title set");
    }
    // Goes through the title sets themselves rather than the title list, so titles that the video
    // manager does not list are checked as well.
    for (const CVTSNode& title_set : plan.GetVTSNodes()) CheckTitleSet(title_set);
}
