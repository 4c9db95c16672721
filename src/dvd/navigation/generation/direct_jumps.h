#pragma once

#include "model/project/navigation/components_editor.h"
#include "model/project/pgc/pgc_editor.h"

/// Whether a Jump Anywhere can be a single command of the command set.
enum class JumpRoute { Direct, NeedsTrampoline };

bool SelectsStream(const ComponentsEditor& jump);

/// Whether a Jump Anywhere from `source` that names a button is resolved as two commands, one that sets the
/// button and the jump after it. That is where no highlight shows, so that a jump into a menu's entry, from a
/// title or from a key's dispatch, needs no detour through the video manager.
bool SetsButtonFirst(const ComponentsEditor& jump, const PGCEditor& source);

/// Rewrites a Jump Anywhere as the one command that does the same from the domain `source`, if there is one.
/// A jump to or from a domain that is not of DVD-Video stays as it is, for the compiler to refuse.
JumpRoute TryResolveDirect(const ComponentsEditor& jump, PlayerDomain source, bool same_title_set,
                           const PGCEditor& destination);

/// A JumpSS or a CallSS to the entry of one of a title set's menus.
void SetTitleSetMenuJump(const ComponentsEditor& jump, eJumpOperation operation, const std::string& vts_name,
                         MenuIDs menu);
