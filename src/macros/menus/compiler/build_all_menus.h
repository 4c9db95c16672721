#pragma once

#include <functional>

class PGCEditor;
class Tickler;
class ZREditor;

namespace MenuCore {
class MenuEditor;
}

namespace Deduva {

/// Whether a menu is to be compiled, with the program chain that plays it.
using MenuChoice = std::function<bool(const PGCEditor&, const MenuCore::MenuEditor&)>;

/// Compiles every menu of the project, in byte order of the names of their session-file entries, each with
/// the program chain that plays it (the last in project order when several do). On the way it prohibits the
/// chapter searches, scans and pause on every menu program chain, and in a DVD-Video project converts menu
/// audio that is neither AC-3 nor linear PCM into 48 kHz 16-bit stereo PCM in a folder of its own under the
/// project's transcodes folder, and it gives every jump into a menu the button that it arrives on
/// (`SetArrivalButtons`). It changes the project and writes session files, but does not save the
/// project.
///
/// A cancel of `progress` stops it between two menus, with a `CancelException`. An invalid project throws
/// -19001 "Not Initialized". Any other failure stops at that menu: those before it
/// stay compiled, and a failed audio conversion leaves its segment as it was, with no new entry or folder.
/// Each menu keeps the digest of what it was compiled from (`NoteMenuCompiled`) once all are compiled.
void BuildAllMenus(const ZREditor& project, const Tickler& progress);
/// The same, compiling only the menus that `wanted` chooses, each asked once, when the program chains are
/// prepared and every jump has its arrival button, so that it sees the buttons as they will be compiled.
void BuildAllMenus(const ZREditor& project, const Tickler& progress, const MenuChoice& wanted);

}  // namespace Deduva
