#pragma once

#include <string>
#include <vector>

#include "decoders/still/psd_parse.h"

class PGCEditor;

/// What `menu` tells of a template's layers as its file records them, where the menus read a layer otherwise
/// than the image editor that drew it shows it: a name written a character off, or numbering a slot that no
/// page counts; a layer hidden, alone or in its group; an opacity below full, which the menus do not read.
/// Each note is one line that begins with the template's path.
namespace Deduva {

/// The layers whose names are written otherwise than the name of a part that they come nearest (a blank
/// missing or doubled), or that number a slot after one that no layer gives or past the last that a page
/// holds, by the menus made of them, `title_menu` and the pages of its project: one line each, naming the
/// layer, whether it becomes a button or is left out, and the name it comes nearest. Adds to `told` the
/// names, as the file gives them, of the layers told of, and to `unused` those of the layers left out.
std::vector<std::string> DescribeNamesWrittenOff(const std::string& path,
                                                 const std::vector<PsdLayerRecord>& layers,
                                                 const PGCEditor& title_menu, std::vector<std::string>& told,
                                                 std::vector<std::string>& unused);

/// The layers that the template hides, or that lie in a hidden group, and those whose opacity is below
/// 100 %, which the menus use all the same, one line each: all but those named in `unused`, the layers that
/// the menus leave out and are told of so.
std::vector<std::string> DescribeHiddenAndFaintLayers(const std::string& path,
                                                      const std::vector<PsdLayerRecord>& layers,
                                                      const std::vector<std::string>& unused);

/// A layer's name as its editor shows it: its Unicode name where the file gives one.
std::string ShownName(const PsdLayerRecord& layer);

}  // namespace Deduva
