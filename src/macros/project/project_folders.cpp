/*
 * Derives a project's folders from its working and temporary directories. The lookups only build
 * paths, and the getters that take a project pass such a path on to be created. The menus folder
 * can be diverted: live overrides form a stack, linked from the newest to the oldest, which is
 * searched before the usual place is used.
 */
#include "macros/project/project_folders.h"

#include "model/project/root/project_folder_names.h"
#include "model/project/root/zr_editor.h"
#include "storage/files/file_utilities.h"
#include "storage/files/private_folder.h"

namespace ZREditorMacros {
namespace {

constexpr char kTempCopyParent[] = "KX0";
constexpr char kTempCopyBase[] = "0000Dided";

// The newest live override, or null when there is none.
const MenusDirectoryOverride* g_menus_override = nullptr;

FileSpec Created(const FileSpec& folder) {
    if (!folder.Exists()) FileUtilities::CreateDirectoryHierarchy(folder.FullPath());
    return folder;
}

// Unlike `Created`, this does its work on a folder that exists too, so privacy is ensured at each
// call.
FileSpec CreatedPrivately(const FileSpec& folder) {
    FileUtilities::EnsurePrivateFolder(folder);
    return folder;
}

}  // namespace

FileSpec GetSourceDirectory(const FileSpec& folder) { return folder.Lookup(project_folder::kSources); }
FileSpec LookupSourceDirectory(const ZREditor& project) {
    return GetSourceDirectory(project.GetWorkingDirectory());
}
FileSpec LookupCacheDirectory(const ZREditor& project) {
    return project.GetWorkingDirectory().Lookup("Cache");
}

FileSpec GetWorkingDirectory(const ZREditor& project) { return Created(project.GetWorkingDirectory()); }
FileSpec GetCacheDirectory(const ZREditor& project) { return Created(LookupCacheDirectory(project)); }
FileSpec GetSourceDirectory(const ZREditor& project) { return Created(LookupSourceDirectory(project)); }
FileSpec GetMenusDirectory(const ZREditor& project) {
    // From the newest outwards, so the latest override for a project wins and those for other
    // projects are passed over. Projects are compared by their tree, so it does not matter which
    // editor object the caller holds.
    for (const MenusDirectoryOverride* override = g_menus_override; override; override = override->Outer()) {
        if (override->Project() == project.Tree()) return Created(override->Folder());
    }
    return Created(LookupMenusDirectory(project));
}

FileSpec LookupMenusDirectory(const ZREditor& project) {
    return LookupSourceDirectory(project).Lookup("Menus");
}

// The old head is saved in `outer_` before the body replaces it.
MenusDirectoryOverride::MenusDirectoryOverride(const ZREditor& project, const FileSpec& folder)
    : project_(project.Tree()), folder_(folder), outer_(g_menus_override) {
    g_menus_override = this;
}

// Puts back the head that was saved, so overrides must end in the reverse order of their creation,
// as local variables do. Otherwise the stack would lead to one that is gone.
MenusDirectoryOverride::~MenusDirectoryOverride() { g_menus_override = outer_; }
FileSpec GetVideoDirectory(const ZREditor& project) {
    return Created(LookupSourceDirectory(project).Lookup("Video"));
}

FileSpec GetJacketPictureDirectory(const ZREditor& project) {
    return Created(project.GetWorkingDirectory().Lookup("JACKET_P"));
}

FileSpec GetTempDirectory(const ZREditor& project) {
    const FileSpec folder = project.GetTempDirectory();
    return folder == FileUtilities::DefaultProjectTempFolder() ? CreatedPrivately(folder) : Created(folder);
}

// Going through `GetTempDirectory` gives the parent its own treatment first. Creating the whole
// hierarchy from here would make a default temporary folder in the ordinary way.
FileSpec GetTranscodesDirectory(const ZREditor& project) {
    return Created(GetTempDirectory(project).Lookup(project_folder::kTranscodes));
}

FileSpec GetTempBuildsDirectory(const ZREditor& project) {
    return Created(GetTempDirectory(project).Lookup("TempBuilds"));
}

FileSpec GetTempCopyBaseDirectory(const FileSpec& folder) {
    const FileSpec parent =
        folder.Exists() ? folder.Lookup(kTempCopyParent) : FileUtilities::UserTempFolder(kTempCopyParent);
    // The parent is made private before the base folder is created in it.
    return CreatedPrivately(CreatedPrivately(parent).Lookup(kTempCopyBase));
}

}  // namespace ZREditorMacros
