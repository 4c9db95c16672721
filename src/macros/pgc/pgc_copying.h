#pragma once

#include <map>
#include <span>
#include <string>

#include "model/project/pgc/pgc_editor.h"

class EditorClipboard;

namespace Deduva {

/// From the old name of a program chain to its new one.
using PGCNameMap = std::map<std::string, std::string>;

/// Appends copies of the program chains, and of every session-file entry that they use, under their own
/// names. The copies name their media by full paths; the answer is false if one of those is not known.
bool CopyPGCsAndSessions(const ZREditor& root, std::span<const PGCEditor> pgcs,
                         const EditorClipboard& clipboard);

/// Makes pasted program chains refer to one another, and to their sessions, by the new names.
///
/// A button that then leads nowhere jumps to its own menu. Any other such jump empties its whole list,
/// because deleting one command would shift the lines that others go to.
void RemapPGCs(const ZREditor& root, std::span<const PGCEditor> pgcs, const PGCNameMap& pgc_names,
               const SessionNameMap& session_names);

/// A copy with menus of its own: beside its source in a menu domain, and in a new title in the title domain.
/// For any other domain it has none.
PGCEditor DuplicatePGCInDomain(const ZREditor& root, const PGCEditor& source, PlayerDomain domain);

}  // namespace Deduva
