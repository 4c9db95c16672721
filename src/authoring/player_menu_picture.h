#pragma once

#include <memory>

class PGCEditor;
class WinPIPixmap;

namespace authoring {

/// What a player shows of a compiled menu before a button is highlighted: the still as the disc codes it,
/// decoded, with the subpicture laid over it in the program chain's palette and the unit's own contrast.
/// Null when the menu has no compiled still to show: before it is first compiled, once it has changed since
/// it was compiled, for a motion menu, and for a Video CD's.
/// Throws a failure that names the file when the still or the subpicture cannot be read.
std::unique_ptr<WinPIPixmap> DrawPlayerMenuPicture(const PGCEditor& menu_pgc, bool subpicture);

}  // namespace authoring
