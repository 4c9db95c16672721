#pragma once

#include <map>
#include <optional>
#include <string>

class PGCEditor;
class ZREditor;

namespace MenuCore {
class MenuEditor;
}

namespace Deduva {

/// What a menu that no digest was kept for counts as: one compiled before digests were kept.
enum class UnrecordedMenus {
    Current,  ///< while its files are there, as a build, which changes no project, takes them
    Stale,    ///< compiled again, so that its digest is kept with the project
};

/// The files of the media that menus draw from, read once for all the menus of one decision or one compile.
class MenuSourceFiles {
public:
    /// The files of a session-file entry, by name, time and size; none when one cannot be read.
    const std::optional<std::string>& Of(const ZREditor& project, const std::string& entry);

private:
    std::map<std::string, std::optional<std::string>> files_;
};

/// Whether the menu's still, subpicture and highlight show it as it is: each of its streams has its file,
/// and it was compiled from what it is made of now. What it is made of is told by a digest of everything
/// that compiling it draws from: the menu's items, colours and settings; the program chain's tracks, entry
/// points and palette; the disc's standard and type; the files of the media that the menu shows (background,
/// artwork, the frames that its thumbnails lead to), by name, time and size; and the menus that its
/// thumbnails show in miniature. What compiling writes of its own does not count, nor the commands that a
/// build compiles. A menu some of whose sources cannot be read now counts as current, and the build that
/// reads them says what is missing.
bool IsMenuCurrent(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, UnrecordedMenus unrecorded,
                   MenuSourceFiles& files);

/// Whether the menu's compiled files are all there, but not as its compile wrote them: another project in the
/// same folder, whose menus have the same names, has written its own in their place since.
bool HasFilesWrittenSince(const PGCEditor& pgc, const MenuCore::MenuEditor& menu);

/// Keeps the digest of what the menu has just been compiled from.
void NoteMenuCompiled(const PGCEditor& pgc, const MenuCore::MenuEditor& menu, MenuSourceFiles& files);

}  // namespace Deduva
