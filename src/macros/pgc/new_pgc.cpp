/*
 * Builds program chains with their defaults, names them, and finds a successor when one stops
 * being the entry of its menu or title. Successors come from the order of the search pointers, so
 * the chain must still be listed when its successor is sought. A new chain is given an entry point
 * at time 0, which later removal of chapter points leaves in place. Filling a track with a stream
 * relies on that when it discards the chapters of the old video.
 */
#include "macros/pgc/new_pgc.h"

#include <set>

#include "core/editors/editor_algorithms.h"
#include "core/errors/authoring_messages.h"
#include "core/errors/qk_x.h"
#include "macros/navigation/chapter_points.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/pgc/pgc_array.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "sessions/estreams/dvd_stream.h"

namespace Deduva {
namespace {

constexpr std::uint32_t kTimeMapInterval = 1;  // seconds

// Eleven hues from red to purple, then white to black.
constexpr ColorConversion::LCrCb kDefaultPalette[PGCEditor::kPaletteSize] = {
    {81, 240, 90},   {128, 196, 73},  {157, 185, 51}, {190, 161, 28}, {155, 124, 61}, {124, 99, 85},
    {145, 34, 54},   {170, 16, 166},  {41, 110, 240}, {46, 158, 156}, {80, 213, 142}, {235, 128, 128},
    {170, 128, 128}, {126, 128, 128}, {83, 128, 128}, {16, 128, 128},
};

/// The program chain that `srps` list next after `pgc`, perhaps among those of its menu type only.
PGCEditor FindSuccessor(const SRPArray& srps, const PGCEditor& pgc, bool same_menu) {
    const std::uint32_t own = srps.IndexOfPGC(pgc.Name());
    // The search begins just after the program chain's own pointer and does not wrap around, so
    // the last one listed has no successor.
    const std::uint32_t next = FirstIndexIf(
        srps, [&](const SRPEditor& srp) { return !same_menu || srp.GetMenuID() == srps[own].GetMenuID(); },
        own + 1);
    return next < srps.Size() ? srps[next].GetPGC(pgc.GetParent()) : PGCEditor();
}

std::string PromoteNextMenu(const LUArray& units, const PGCEditor& pgc, bool same_menu) {
    for (const LUEditor& unit : units) {
        // The first language unit with a successor settles it; units after that are not looked at,
        // and just one program chain is promoted.
        if (const PGCEditor next = FindSuccessor(unit.GetSRPArray(), pgc, same_menu); next.IsValid()) {
            next.SetEntry(true);
            return next.Name();
        }
    }
    return {};
}

std::string PromoteNextInTitle(const VTSEditor& title_set, const PGCEditor& pgc) {
    const PGCEditor next = FindSuccessor(title_set.GetTitleSRPArray(), pgc, /*same_menu=*/false);
    if (!next.IsValid()) return {};
    // The next pointer may already belong to another title. Its program chain is then still named
    // in the answer, but is not made an entry.
    if (next.GetTtIDReference() == pgc.GetTtIDReference()) next.SetEntry(true);
    return next.Name();
}

}  // namespace

PGCEditor MakeNewPGC(const ZREditor& root) {
    const PGCEditor pgc = root.AddNewPGC();
    pgc.SetTimeInterval(kTimeMapInterval);
    for (std::uint32_t index = 0; index < PGCEditor::kPaletteSize; ++index) {
        pgc.SetPaletteEntry(index, kDefaultPalette[index]);
    }
    pgc.SetUseGlobalPalette(false);

    const EntryPointEditor start = pgc.InsertEntryPoint(0);
    start.SetEntryPointType(EPType::ProgramEntry);
    start.SetIsPTT(true);
    pgc.SetValidtrkcount(true);
    return pgc;
}

std::string MakeDefaultPGCUserName(const ZREditor& root, const PGCEditor& pgc) {
    if (pgc.IsFPPGC()) QK_X::Throw(msg::kWrongPGCType);

    const bool is_menu = pgc.IsMenuPGC();
    // Duplicates are kept so that the size counts program chains, not distinct names.
    std::multiset<std::string> taken;
    for (const PGCEditor& other : root.GetPGCArray()) {
        if (is_menu ? other.IsMenuPGC() : other.IsMoviePGC()) taken.insert(other.GetUserName());
    }
    // Starts at the number of chains of this kind, which includes the given one if it is already
    // in the project. With 3 movies the first try is Movie 3, and if that is taken, Movie 4.
    for (std::size_t number = taken.size();; ++number) {
        std::string name = (is_menu ? "Menu " : "Movie ") + std::to_string(number);
        if (!taken.contains(name)) return name;
    }
}

std::string MakeNextPGCEntry(const PGCEditor& pgc) {
    const ZREditor root = pgc.GetZREditor();
    const auto [domain, vts] = pgc.GetDomainAndRef();
    switch (domain) {
        case PlayerDomain::VideoManagerMenu:
            return PromoteNextMenu(root.GetVMG().GetLUArray(), pgc, /*same_menu=*/false);
        case PlayerDomain::TitleSetMenu: {
            const VTSEditor title_set = root.GetVTS(vts);
            std::string next = PromoteNextMenu(title_set.GetLUArray(), pgc, /*same_menu=*/true);
            // The promoted program chain has a new entry flag, so the search pointers are put in
            // order again; without a promotion nothing has changed.
            if (!next.empty()) title_set.SortSRPs(root);
            return next;
        }
        case PlayerDomain::Title: return PromoteNextInTitle(root.GetVTS(vts), pgc);
        default: return {};
    }
}

}  // namespace Deduva

void ZevavMacroUtils::CreateFirstStream(const TrackEditor& track, const SFEditor& sf,
                                        const DVDStream& stream) {
    const double duration = stream.Duration();
    track.RemoveAllSegments();
    // Chapter times refer to the video being replaced, so they go with it, whereas new audio or
    // subpictures leave them alone.
    if (track.GetType() == ETrackType::Video) RemoveAllChapterPoints(track.GetPGC());
    track.InsertSegment(sf.Name(), stream.ID(), stream.Name(), stream.ClassType(), 0, duration)
        .SetSegmentDuration(duration);
}
