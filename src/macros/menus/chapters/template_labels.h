#pragma once

#include <string>

#include "macros/menus/chapters/imported_streams.h"

namespace MenuCore {
class MenuEditor;
}

/// The text of a menu made of a template, drawn in the look of the template's text layers.
namespace Deduva {

/// Each title and chapter label is drawn in bold, centred under its button, in the colour and size of the
/// template's text layer; where that shows neither, large enough to read from a sofa, in the default colour.
void StyleLabels(const MenuCore::MenuEditor& menu, const ImportedStreams& layers);

/// The page's heading, which names the disc on the title menu and the title on its chapter pages: the
/// template's own heading, in its place, and in the look of its layer; where that shows none, in the colour
/// of the page's labels. A template without a heading has none.
void AddHeading(const MenuCore::MenuEditor& menu, const ImportedStreams& layers, const std::u16string& text);

}  // namespace Deduva
