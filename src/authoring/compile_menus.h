#pragma once

#include "core/util/tickler.h"
#include "macros/menus/compiler/menu_sources.h"

class ZREditor;

namespace authoring {

/// Compiles the menus that are not current: those not drawn yet (their still, subpicture or highlight has no
/// media, as in a menu that opening an older project made), and those changed since they were compiled
/// (their items, artwork or background, or the titles and chapters that their buttons show). Those that move
/// first, then the others. The rest keep what they were compiled into. A menu compiled before the project
/// kept what it was compiled from counts as `unrecorded` says.
void CompileMenus(const ZREditor& project, const Tickler& tickler,
                  Deduva::UnrecordedMenus unrecorded = Deduva::UnrecordedMenus::Stale);
/// Whether `CompileMenus` has a menu to compile.
bool HasChangedMenus(const ZREditor& project, Deduva::UnrecordedMenus unrecorded);

}  // namespace authoring
