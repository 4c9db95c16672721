#pragma once

#include <vector>

#include "model/project/navigation/remote_command_editor.h"
#include "model/project/pgc/pgc_editor.h"
#include "model/project/session_files/sf_editor.h"

// The session-file entries that a program chain uses, and the commands with which it leads to others.
namespace Deduva {

/// The entries of those names, with all that they use in turn, in the order of their names. Names that no
/// entry has are passed over.
std::vector<SFEditor> FindSessionsWithTheirMedia(const ZREditor& root, const SessionNames& names);

/// The entries of the menus that it plays.
std::vector<SFEditor> FindMenuSessions(const PGCEditor& pgc);

/// Those of the menu keys that have commands.
std::vector<CommandArray> KeyCommandArrays(const RemoteCommandEditor& keys);
/// Its pre-commands and post-commands, and those of its menu keys and its cells.
std::vector<CommandArray> OwnCommandArrays(const PGCEditor& pgc);
/// Those of the enabled items of its menus.
std::vector<CommandArray> ButtonCommandArrays(const PGCEditor& pgc);

}  // namespace Deduva
