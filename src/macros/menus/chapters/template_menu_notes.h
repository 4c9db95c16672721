#pragma once

#include <optional>
#include <string>
#include <vector>

#include "decoders/still/psd_parse.h"
#include "macros/menus/chapters/imported_streams.h"
#include "macros/menus/compiler/shape_colors.h"
#include "storage/files/file_spec.h"

class PGCEditor;
class ZREditor;

/// What `menu` tells of the menus made of a template, where they leave out or change what it draws: layers
/// of no use, colours merged or lost, shapes that show no highlight, slots that no page has room for, and
/// page buttons or pages that show no cursor. Each note is one line that begins with the template's path.
namespace Deduva {

/// The template's layers whose names give them no use, one line each naming the file, but those in `told`,
/// which are told of otherwise; adds their names to `unused`.
std::vector<std::string> DescribeLeftOut(const FileSpec& artwork, const ImportedStreams& layers,
                                         const std::vector<std::string>& told,
                                         std::vector<std::string>& unused);

/// The colours of the template's shapes beyond the three that a subpicture draws, one line each.
std::vector<std::string> DescribeMergedColours(const FileSpec& artwork,
                                               const std::vector<MergedShapeColor>& merged_colors);

/// The template's layers that show black as they hold one channel of an RGB document, one line each: what
/// was drawn in colour may have been written so without its colours.
std::vector<std::string> DescribeLayersWithoutColour(const FileSpec& artwork, CPsdParser_Impl_PSDParse& psd);

/// The template's layers whose shapes merge with white, or have no pixel opaque enough to show, one line
/// each: a subpicture leaves white clear and shows no pixel less than half opaque, so that their buttons show
/// no highlight, or for the overlay, the page buttons that take theirs from it.
std::vector<std::string> DescribeWhiteShapes(const FileSpec& artwork, const MenuCore::MenuEditor& menu,
                                             const std::vector<WhiteShape>& white);

/// Where a page of the automatic layout holds fewer of the template's slots than it draws, one line that
/// says so and why, by the rule of the layout, and which slots it leaves out. The layout lays the slots in a
/// grid of cells of one size, that of the first slot with all of its layers, a label counted as a line of
/// text whatever the height of its layer, inside the part of the title-safe area that the heading and page
/// buttons leave: the note names the rows it lays, the size of a slot and what a row or column more needs.
std::optional<std::string> DescribeUnusedSlots(const FileSpec& artwork, const PGCEditor& title_menu);

/// For each page, numbered as the menus are listed, its page buttons that show no highlight as the overlay
/// draws nothing under them that a highlight lights; and each page whose buttons all show none, so that the
/// viewer sees no cursor on it.
std::vector<std::string> DescribePagesWithoutCursor(const FileSpec& artwork, const ZREditor& project,
                                                    const ShapeColorNotes& shapes);

}  // namespace Deduva
