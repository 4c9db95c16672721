#pragma once

#include <cstdint>
#include <vector>

#include "core/util/geometry.h"

class EditorBase;
class PGCArray;
class PGCEditor;
class PaletteEntryEditor;
class ZREditor;

namespace MenuCore {
class MenuEditor;
}

namespace Stream {
class StreamInfoEditor;
}

namespace Deduva {

/// The buttons that a DVD menu can have.
inline constexpr std::uint32_t kMostMenuButtons = 36;

/// Makes a menu that a compile can handle from entries of the media palette: a program chain in the first
/// title set's menus that plays the menu's own session on a video, an audio, a subpicture and a highlight
/// track, with the project's palette and the default colours of a menu. A still becomes the background; a
/// layered picture gives its background layer, its overlay (which the buttons' subpicture shows over) and its
/// other layers as items labelled with their lower-cased names; motion video makes a menu that moves and
/// loops. The program chain becomes the `position`-th menu program chain (from 0), or the last.
///
/// No background and no motion video throws -37007 "No Background Image found to create Menu"; a layer of no
/// known kind -37003 "Menu Editor is not valid"; a 37th button -37011 "Invalid button number specified".
/// A failure leaves no program chain and no entry behind.
PGCEditor MakeMenuPGC(const ZREditor& project, std::int32_t position,
                      const std::vector<PaletteEntryEditor>& assets);

/// Adds a button over the pixels of `rectangle` that jumps to the top of `target`, in one undo action of
/// `editor`; nothing when the rectangle is narrower or lower than 4 pixels.
void AddLinkButton(const EditorBase& editor, const MenuCore::MenuEditor& menu, const PGCEditor& target,
                   const PiRect& rectangle);

/// Turns one layer of a layered still into an item of the menu, or fills the item of its label again. Its
/// place is kept as a share of the picture's canvas, in the canvas's pixels, which the item's bounds are
/// fractions of.
void AddMenuAsset(const PaletteEntryEditor& entry, const Stream::StreamInfoEditor& info,
                  const MenuCore::MenuEditor& menu, const PGCEditor& pgc, const PiRect& canvas);

/// 0 when the menu can take another button; otherwise the code of the message to throw.
std::int32_t CheckMenuButtonCapacity(const MenuCore::MenuEditor& menu);

/// The index of the `n`-th menu program chain of the array, from 0; the array's size when there are fewer.
std::uint32_t GetMenuPGCIndex(const PGCArray& pgcs, std::int32_t n);

}  // namespace Deduva
