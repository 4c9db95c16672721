/*
 * Copies program chains by two routes: out to a clipboard and back, or straight into another place
 * of the same project. The clipboard route appends chains and session entries under their old
 * names, and `RemapPGCs` later turns those names into the new ones with the maps that its caller
 * passes. A duplicate gets copies of its menu sessions and is then moved to a place that suits the
 * domain. On both routes the session references are mapped before the menus are prepared, because
 * the menus are found through those references.
 */
#include "macros/pgc/pgc_copying.h"

#include "core/editors/editor_clipboard.h"
#include "macros/menus/unencoded_session.h"
#include "macros/pgc/move_pgc.h"
#include "macros/pgc/pgc_references.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/dvdstructures/vmg_editor.h"
#include "model/project/dvdstructures/vts_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/navigation/components_editor.h"
#include "model/project/navigation/jump_commands.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "model/streams/session/stream_file_editor.h"
#include "schema/stream/system_stream_part.h"

namespace Deduva {
namespace {

// The full path has to be read first, because the two setters replace the base and the file that
// it is read from. An unknown path is written as an empty one and answered with false.
bool MakeAbsolute(const FileRef& file) {
    const std::string path = file.GetFullPathName();
    file.SetBase(FileSpec());
    file.SetFile(path, FileSpec());
    return !path.empty();
}

// `&=` does not stop at the first failure, so the parts after an unknown one are made absolute as
// well. An entry without streams answers true.
bool MakeMediaAbsolute(const SFEditor& entry) {
    bool all_known = true;
    for (const Stream::StreamFileEditor& stream : entry.GetSessionFile().GetStreamFileArray()) {
        for (const auto& part : stream.GetSystemStreamParts()) all_known &= MakeAbsolute(part.GetFile());
    }
    return all_known;
}

// A name that the map lacks stays as it is, so a reference to a program chain outside the copied
// group keeps its target.
std::string Renamed(const PGCNameMap& names, const std::string& name) {
    const auto found = names.find(name);
    return found != names.end() ? found->second : name;
}

// A destination without an entry point needs only its program chain. With one, that chain must
// also have an entry point of that name.
bool Exists(const ZREditor& root, const JumpDestination& destination) {
    const PGCEditor pgc = FindDestinationPGC(root, destination);
    return pgc.IsValid() &&
           (destination.entry_point.empty() || pgc.GetEntryPoint(destination.entry_point).IsValid());
}

/// A jump that leads nowhere goes to `fallback`; without one, it empties the array.
void RemapCommands(const ZREditor& root, const CommandArray& commands, const PGCNameMap& names,
                   const std::string& fallback = {}) {
    for (const CommandEditor& command : commands.Where(CommandEditor::IsJumpAnywhere())) {
        const ComponentsEditor jump = command.GetComponents();
        jump.SetMainDestination(Renamed(names, jump.GetMainDestination()));
        // The test comes after the renaming, so it looks for the new name. With "Menu 1" mapped to
        // "Menu 4", it is "Menu 4" that must exist.
        if (!Exists(root, ZevavMacroUtils::GetDestinationPGC(command))) {
            // The return is needed as well as the clearing: the loop is walking over the very
            // commands that are now gone.
            if (fallback.empty()) return commands.Clear();
            jump.SetMainDestination(fallback);
            // The old sub-destination named a place in the former target and would mean nothing in
            // the fallback.
            jump.SetSubDestination({});
        }
        // End actions get no fallback, even those of a button. A dead jump among them empties only
        // this nested array, and the loop over the outer one goes on.
        RemapCommands(root, jump.GetEndActionArray(), names);
    }
}

void RemapNavigation(const ZREditor& root, const PGCEditor& pgc, const PGCNameMap& names) {
    for (const CommandArray& commands : OwnCommandArrays(pgc)) RemapCommands(root, commands, names);
    // Buttons fall back to the name that the program chain has now, so it must already bear its
    // new name here.
    for (const CommandArray& commands : ButtonCommandArrays(pgc))
        RemapCommands(root, commands, names, pgc.Name());
    // The three links are renamed without a test of their targets, unlike the jumps above.
    pgc.SetNextPGCRef(Renamed(names, pgc.GetNextPGCRef()));
    pgc.SetPreviousPGCRef(Renamed(names, pgc.GetPreviousPGCRef()));
    pgc.SetGoUpPGCRef(Renamed(names, pgc.GetGoUpPGCRef()));
}

// A copy keeps the shape of its menu: a wide menu among wide titles stays wide.
void PrepareMenusForCompiling(const PGCEditor& pgc) {
    for (const SFEditor& entry : FindMenuSessions(pgc)) {
        const MenuCore::MenuEditor menu = entry.GetMenuEditor();
        CreateUnencodedSession(pgc, menu, menu.GetAspectRatio());
    }
}

// `FindMenuSessions` answers a finished vector, so adding entries to the set does not disturb the
// loop. Only menus are copied; the map has no line for other sessions.
void GiveOwnMenus(const ZREditor& root, const PGCEditor& pgc) {
    SessionNameMap copies;
    for (const SFEditor& entry : FindMenuSessions(pgc))
        copies[entry.Name()] = root.GetSFSet().Add(entry).Name();
    // Must come before the preparation, which would otherwise find the source's menus and work on
    // those.
    pgc.MapReferencedSessions(copies);
    PrepareMenusForCompiling(pgc);
}

/// The menu in which `source` is listed. A menu of the video manager belongs to no title set, so a copy for a
/// title set's menus stays beside it.
PGCPlace MenuOf(const ZREditor& root, const PGCEditor& source, PlayerDomain domain) {
    const std::string vts = source.GetVTSRef();
    if (domain == PlayerDomain::TitleSetMenu && source.GetPlayerDomain() == PlayerDomain::VideoManagerMenu)
        domain = PlayerDomain::VideoManagerMenu;
    // By now the domain is settled, so the units searched are those of the place that the copy
    // will go to. A title set's menus are looked up in that title set, and the others in the video
    // manager.
    const LUArray units =
        domain == PlayerDomain::TitleSetMenu ? root.GetVTS(vts).GetLUArray() : root.GetVMG().GetLUArray();
    const auto [menu, language] = units.FindSRP(source.GetSrpIDReference());
    return {.domain = domain, .vts_name = vts, .menu = menu, .language = language};
}

bool KeepsAllTitlesInOneSet(const ZREditor& root) {
    return root.GetProjectType() == eProjectType::DVD &&
           root.GetZROverview().GetSubProjectType() == eSubProjectType::VideoRecording;
}

}  // namespace

bool CopyPGCsAndSessions(const ZREditor& root, std::span<const PGCEditor> pgcs,
                         const EditorClipboard& clipboard) {
    const auto copied_pgcs = DeduvaProxy::GetFromClipboard<PGCEditor>(clipboard);
    SessionNames used;
    for (const PGCEditor& pgc : pgcs) {
        // Gathering the names first means that a session shared by two of the program chains is
        // copied once.
        used.merge(pgc.GetReferencedSessions());
        copied_pgcs.AppendCopy(pgc, pgc.Name());
    }

    const auto copied_entries = DeduvaProxy::GetFromClipboard<SFEditor>(clipboard);
    // Takes in the entries that the named ones use in turn, so that a menu does not arrive without
    // its media.
    for (const SFEditor& entry : FindSessionsWithTheirMedia(root, used))
        copied_entries.AppendCopy(entry, entry.Name());

    bool all_known = true;
    for (const SFEditor& entry : copied_entries) {
        // Works on the clipboard's entries, so the project's own keep their paths. Menu entries
        // are passed over. One unknown path makes the answer false but does not stop the loop.
        if (!entry.GetIsMenu()) all_known &= MakeMediaAbsolute(entry);
    }
    clipboard.TransferUniqueCounts(root);
    return all_known;
}

void RemapPGCs(const ZREditor& root, std::span<const PGCEditor> pgcs, const PGCNameMap& pgc_names,
               const SessionNameMap& session_names) {
    // The pasted program chains must be in the project before the first is remapped. If A jumps to
    // B and B were added only later, the jump would count as dead and be cleared.
    for (const PGCEditor& pgc : pgcs) {
        pgc.MapReferencedSessions(session_names);
        PrepareMenusForCompiling(pgc);
        RemapNavigation(root, pgc, pgc_names);
    }
}

PGCEditor DuplicatePGCInDomain(const ZREditor& root, const PGCEditor& source, PlayerDomain domain) {
    const PGCEditor copy = root.AddPGC(source);
    // The search pointer that the copy names is its source's.
    MovePGCTo(root, copy, {PlayerDomain::None}, Entry::No, /*remove_from_old=*/false);
    // Keeps the copy out of the selection even when its source is selected.
    copy.SetSelected(false);
    GiveOwnMenus(root, copy);

    if (domain == PlayerDomain::VideoManagerMenu || domain == PlayerDomain::TitleSetMenu) {
        // The copy joins the menu and language that list its source. For a source in the video
        // manager and a request for `TitleSetMenu`, `MenuOf` answers a place in the video manager.
        MovePGCTo(root, copy, MenuOf(root, source, domain));
    } else if (domain == PlayerDomain::Title && KeepsAllTitlesInOneSet(root)) {
        MovePGCTo1stVTSWithUniqueTitle(root, copy);
    } else if (domain == PlayerDomain::Title) {
        MovePGCToUniqueVTSTitle(root, copy);
    }
    return copy;
}

}  // namespace Deduva
