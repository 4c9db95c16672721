/*
 * Finds the session entries behind a program chain and the command arrays that lead out of it.
 * Session searches go through one helper that turns names into entries, and the menu search
 * filters its result. Commands are handed out in separate groups for the chain itself and for its
 * buttons, so that a caller can treat dead jumps in them differently, as the remapping of pasted
 * chains does.
 */
#include "macros/pgc/pgc_references.h"

#include "model/menus/model/menu_editor.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_set.h"

namespace Deduva {
namespace {

// Keeps the order of the names. Empty and unknown names are dropped here, so callers may pass
// references unchecked.
std::vector<SFEditor> FindSessions(const ZREditor& root, const SessionNames& names) {
    std::vector<SFEditor> entries;
    for (const std::string& name : names) {
        if (!name.empty() && root.HasSF(name)) entries.push_back(root.GetSF(name));
    }
    return entries;
}

}  // namespace

std::vector<SFEditor> FindSessionsWithTheirMedia(const ZREditor& root, const SessionNames& names) {
    const std::vector<SFEditor> named = FindSessions(root, names);
    SessionNames all;
    // The entries found are turned back into a set of names, which removes duplicates and sorts
    // them. Two menus that use the same film therefore yield its entry once.
    for (const SFEditor& entry : root.GetSFSet().GetReferencedSessions({named.begin(), named.end()})) {
        all.insert(entry.Name());
    }
    return FindSessions(root, all);
}

std::vector<SFEditor> FindMenuSessions(const PGCEditor& pgc) {
    std::vector<SFEditor> entries = FindSessions(pgc.GetZREditor(), pgc.GetReferencedSessions());
    std::erase_if(entries, [](const SFEditor& entry) { return !entry.GetIsMenu(); });
    return entries;
}

std::vector<CommandArray> KeyCommandArrays(const RemoteCommandEditor& keys) {
    std::vector<CommandArray> arrays;
    for (const MenuIDs key : kMenuKeys) {
        if (keys.HasCommand(key)) arrays.push_back(keys.GetCommandArray(key));
    }
    return arrays;
}

std::vector<CommandArray> OwnCommandArrays(const PGCEditor& pgc) {
    std::vector<CommandArray> arrays = KeyCommandArrays(pgc.GetRemoteCommands());
    arrays.push_back(pgc.GetPreCommandArray());
    arrays.push_back(pgc.GetPostCommandArray());
    // Adds one array for each entry point without asking whether it holds commands, so callers
    // must expect empty arrays.
    for (const EntryPointEditor& cell : pgc.GetEntryPointArray())
        arrays.push_back(cell.GetCellCommandArray());
    return arrays;
}

// Works from the menu sessions, so a program chain that plays no menu gives an empty vector. The
// filter in `FindMenuSessions` ensures that `GetMenuEditor` is asked only of menu entries.
std::vector<CommandArray> ButtonCommandArrays(const PGCEditor& pgc) {
    std::vector<CommandArray> arrays;
    for (const SFEditor& entry : FindMenuSessions(pgc)) {
        for (const auto& item : entry.GetMenuEditor().GetMenuItemArray().WalkWithGroups()) {
            arrays.push_back(item.GetHLILayer().GetHLICommandArray());
        }
    }
    return arrays;
}

}  // namespace Deduva
