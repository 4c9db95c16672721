#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/util/tickler.h"
#include "storage/files/file_spec.h"

class PGCEditor;
class ZREditor;

namespace authoring {

/// The template that ships with the command, beside it: six chapter slots for a 4:3 menu or eight for a 16:9
/// one, with page and return buttons.
FileSpec ShippedMenuTemplate(bool wide);
/// Whether the menus are 16:9: they are when the first title is.
bool WantsWideMenus(const ZREditor& project);

/// Makes the title menu of the project from the layers of `artwork` (see README for their names), over the
/// video of `background` when one is given, and for each title a chapter menu. First play and the Title key
/// lead to the title menu. Refuses with a `Failure` a project that has no title or has menus already, a Video
/// CD project, and artwork without a "chapter 1 J" layer. Answers what of the artwork the menus leave out or
/// change, one line each: layers whose names give them no use, and shape colours merged into others.
std::vector<std::string> MakeTitleMenus(const ZREditor& project, const FileSpec& artwork,
                                        const std::optional<FileSpec>& background, const Tickler& tickler);

/// The name that a title's buttons and pages show, for a title of `video`: the file's name without its
/// extension, with blanks for its underscores.
std::string TitleNameOfFile(const FileSpec& video);
/// Names the title, as its first chapter, for the menus to show.
void NameTitle(const PGCEditor& title, const std::string& name);

/// Whether the project asks for chapter menus: its Title key leads to a menu with a button for chapter 1.
bool WantsChapterMenus(const ZREditor& project);
/// Gives a title that has just been added its button on the title menu, and its chapter menu.
void AddTitleToMenus(const ZREditor& project, const PGCEditor& title);

/// For each menu page, in the project's order: its number and how many buttons it has.
std::vector<std::string> DescribeMenus(const ZREditor& project);

}  // namespace authoring
