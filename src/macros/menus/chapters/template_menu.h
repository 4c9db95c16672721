#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "core/util/tickler.h"
#include "macros/menus/chapters/imported_streams.h"
#include "storage/files/file_spec.h"

class PGCEditor;
class ZREditor;

/// The menus made of a template: a title menu of its layers, a button on it for each title, and a chapter
/// menu for each title of more than one chapter, each page laid out, labelled and headed as the template
/// draws it. First play and the Title key lead to the title menu.
namespace Deduva {

/// The template could not make a menu page: what the engine said of it is nested in this.
class TemplateRefused : public std::exception {
public:
    const char* what() const noexcept override;
};

/// Makes the title menu of the project from the imported `layers` of the template `artwork`, over the motion
/// video of `background` when one is given, with `heading` over it, and for each title a chapter menu. What
/// fails in making the page of the layers throws `TemplateRefused`, the engine's error nested. Answers what
/// of the artwork the menus leave out or change, one line each naming the file: layers whose names give them
/// no use, shape colours merged into others, and slots that no page has room for.
std::vector<std::string> MakeTemplateMenus(const ZREditor& project, const FileSpec& artwork,
                                           const ImportedStreams& layers,
                                           const std::optional<ImportedStreams>& background,
                                           const std::u16string& heading, const Tickler& tickler);

/// Gives a title that has just been added its button on the title menu, where the Title key leads, and its
/// chapter menu.
void AddTitleToTemplateMenus(const ZREditor& project, const PGCEditor& title);

/// Whether the title's film is shown at 16:9.
bool IsWideTitle(const PGCEditor& title);

}  // namespace Deduva
