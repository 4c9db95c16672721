#pragma once

#include <cstdint>
#include <optional>

#include "core/util/color_conversion.h"

class PaletteEntryEditor;
class ZREditor;

namespace MenuCore {
class MenuItemEditor;
}

/// The labels of title and chapter buttons, as the chapter pages place them: how the template's text layer
/// draws them, and how each is fitted onto one line under its button.
namespace Deduva {

// A label reads on a television in bold type whose letters reach over 20 lines of a 480-line frame.
inline constexpr std::uint32_t kLabelPoints = 18;

/// What a template's text layer says of its labels: the colour of its ink, and letters as tall as that ink.
/// A layer without ink, such as a frame of the label's place, says nothing.
struct LabelLook {
    std::optional<ColorConversion::RGB> color;
    std::optional<double> points;
};

/// `template_lines` are the lines that the template would have, were its canvas shown as tall as the menu.
LabelLook ReadLabelLook(const ZREditor& project, const PaletteEntryEditor& layer,
                        std::int32_t template_lines);

/// Whether the item is the text of a title or chapter button.
bool IsLabel(const MenuCore::MenuItemEditor& item);

/// Whether the item is the page's heading, the text of TITLE 0.
bool IsHeading(const MenuCore::MenuItemEditor& item);

/// Fits every enabled label of every menu of the project onto one line under its button, and every heading
/// onto one line in its layer.
void FitLabels(const ZREditor& project);

}  // namespace Deduva
