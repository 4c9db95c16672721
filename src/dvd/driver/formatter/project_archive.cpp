// The editable copy of a project on its own disc.

#include "core/errors/build_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/qk_x.h"
#include "core/tree/av_tree.h"
#include "core/util/path_strings.h"
#include "core/util/string_printf.h"
#include "core/util/unicode.h"
#include "dvd/driver/formatter/formatter.h"
#include "macros/import/media_palette.h"
#include "macros/project/referenced_sessions.h"
#include "model/image/dir_entry.h"
#include "model/image/image_options.h"
#include "model/image/image_script.h"
#include "model/image/image_source.h"
#include "model/menus/model/menu_editor.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/filerefs/file_ref.h"
#include "model/project/root/zr_editor.h"
#include "model/project/session_files/sf_editor.h"
#include "model/project/session_files/sf_set.h"
#include "model/project/settings/zr_overview_editor.h"
#include "model/streams/session/session_file_editor.h"
#include "platform/calendar.h"
#include "sessions/basic_session_file_mgr.h"
#include "storage/files/file_utilities.h"
#include "storage/files/private_folder.h"
#include "storage/rtstream/binary_tree_file.h"

namespace Image {
namespace {

constexpr char kAlwaysArchiveMarker[] = "add.egg";
constexpr char kNeverArchiveMarker[] = "dont.add.egg";
constexpr char kStartPage[] = "ClickMe.htm";
constexpr char kResourceFolder[] = "DidedResources";
constexpr char kWorkingFolderName[] = "DidedZRWork";
constexpr char kArchivedProject[] = "Egg0000.zr";
constexpr char kStartPageCopy[] = "TempClickMe";
constexpr char kArchiveExtension[] = ".dvd";
constexpr std::size_t kLongestProjectName = 240;

// The marker for always is tested first and wins if both exist. With neither, the setting that the
// descriptor already has stands.
void ApplyMarkerFiles(const FileDescriptor& root) {
    if (FileUtilities::EmbeddedFileExists(kAlwaysArchiveMarker)) {
        root.SetIncludeZR(zr_inclusions::Project);
    } else if (FileUtilities::EmbeddedFileExists(kNeverArchiveMarker)) {
        root.SetIncludeZR(zr_inclusions::None);
    }
}

/// A folder of this build's alone: two builds at once must not share their archives.
FileSpec MakeWorkingFolder(const FileSpec& temp_folder) {
    FileSpec parent = temp_folder;
    // Only the default folder is made private at this level; a folder that the caller names is
    // left as it is. The unique folder created inside is made private in both cases.
    if (!parent.Valid()) {
        parent = FileUtilities::DefaultProjectTempFolder();
        FileUtilities::EnsurePrivateFolder(parent);
    }
    if (!parent.Valid()) FileError::ThrowWithText(msg::kCannotCreateWorkingDirectory, parent);
    const FileSpec folder = FileUtilities::CreateUniqueFolder(parent, kWorkingFolderName);
    FileUtilities::EnsurePrivateFolder(folder);
    return folder;
}

FileSpec MakeHostFolder(const FileSpec& parent, const char* name) {
    // A folder that is already there is reused. The second check turns a creation that had no
    // effect into an error here, before anything is written into it.
    const FileSpec folder = parent.Lookup(name);
    if (!folder.Exists()) FileUtilities::CreateDirectory(folder.FullPath());
    if (!folder.Exists()) FileError::ThrowWithText(msg::kCannotCreateWorkingDirectory, folder);
    return folder;
}

// Deleting the earlier entry first keeps a repeated build from listing the same folder twice;
// whatever that entry held goes with it.
DirEntry ReplaceFolder(const DirEntryArray& entries, const char* name, bool hidden) {
    if (const DirEntry earlier = entries.Find(name, NameMatch::Exact); earlier.IsValid())
        entries.Delete(earlier.Index());
    const DirEntry folder = entries.Append();
    folder.SetFileName(name);
    folder.SetIsDirectory(true);
    folder.SetHidden(hidden);
    return folder;
}

/// The project file's name on the disc: "Wedding.zr" becomes "Wedding.dvd".
std::string ArchiveNameOf(const ZREditor& project) {
    std::string name = project.GetAuthoringScriptSpec().Valid() ? project.GetAuthoringScriptSpec().BaseName()
                                                                : std::string();
    if (name.empty()) name = "Project";
    // The cut comes before the extension is added, so the extension survives: a name of 300
    // characters ends as 240 plus the four of ".dvd". A name that already ends so is not given a
    // second one.
    name = std::string(unicode::FirstCharacters(name, kLongestProjectName));
    return name.ends_with(kArchiveExtension) ? name : name + kArchiveExtension;
}

std::size_t StreamCountOf(const SFEditor& entry) {
    // An archived slideshow, or an entry that refers to no session file, is judged by its own
    // streams. For other entries the streams of the session they refer to count.
    if (entry.GetSFType() == SFType::ArchivedSlideshow || !entry.GetSessionFile().HasSessionFileRef())
        return entry.GetSFStreamCount();
    const BasicSessionFileMgr media(entry, 0);
    // A missing session is no empty one: the archive reports it when it would copy it.
    return media.IsMissing() ? 1 : media.GetStreamCount();
}

void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
    // The search resumes behind the inserted value, so a value that contains the token is not
    // replaced again without end. The token must not be empty, as that would match at every
    // position.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

std::string CurrentYear() { return StringPrintf("%04d", platform::ToLocalCalendar(platform::Now()).year); }

}  // namespace

// Works on the project it is given: menus are cleared, sessions removed and the media palette
// pruned in that very tree, so the caller must pass a copy that it can spare. The result is a
// folder of entries on the disc, backed by files in working_folder_ that have to stay until the
// disc is written.
void Formatter::add_project_archive(const ZREditor& project, const FileSpec& temp_folder,
                                    const FileDescriptor& root) {
    ApplyMarkerFiles(root);
    const zr_inclusions mode = root.GetIncludeZR();
    // Leaves before the project or the image tree is touched, so without an archive both stay as
    // they were.
    if (mode == zr_inclusions::None) return;

    // A formatter that archives a second time drops the folder of its earlier run, whose files
    // nothing would refer to any more.
    if (working_folder_.Valid() && working_folder_.Exists()) DeleteFolderAndContents(working_folder_);
    working_folder_ = MakeWorkingFolder(temp_folder);

    const DirEntryArray top = root.GetDirEntry().GetDirEntryArray();
    // The entries on the disc and the folders on the host are built side by side under the same
    // names.
    const DirEntry archive = ReplaceFolder(top, kProjectArchiveFolder, /*hidden=*/false);
    const FileSpec host_archive = MakeHostFolder(working_folder_, kProjectArchiveFolder);
    ReplaceFolder(archive.GetDirEntryArray(), kArchiveSourcesFolder, /*hidden=*/true);
    MakeHostFolder(host_archive, kArchiveSourcesFolder);
    MakeHostFolder(working_folder_, kArchiveSourcesFolder);

    project.GetZROverview().SetIsEgg(true);

    // One map serves both calls, so the references can follow the names given when the sessions
    // were created. The slides and sessions below use a map of their own.
    ArchiveNameMap streams;
    create_archive_sessions(project, root, streams);
    reference_archive_streams(project, root, streams);
    // Has to come before the empty sessions are removed: a menu stripped here becomes plain media,
    // and if it has no streams left the next call drops it.
    if (mode != zr_inclusions::Project) strip_menu_sessions(project);
    remove_empty_sessions(project);
    RemoveUnreferencedSFs(project);
    PruneMediaPalette(project);
    DidedCacheEditor(project.GetProjectCache()).ClearCache();

    ArchiveNameMap files;
    archive_slides(project, root, files);
    archive_sessions(project, root, files);

    const FileSpec archived_project = working_folder_.Lookup(kArchivedProject);
    // Written after all the changes above, because the file holds the tree as it is at this
    // moment; a later change would be missing from the disc. The host file has a fixed name, and
    // the entry carries the one that the user sees.
    WriteBinaryFile(*project.Tree(), archived_project);
    const DirEntry project_entry = archive.GetDirEntryArray().Append();
    project_entry.SetFileName(ArchiveNameOf(project));
    project_entry.SetIsDirectory(false);
    project_entry.SetFullPathName(archived_project.FullPath());

    // A folder set by the project goes before the built-in one. If neither exists, the archive is
    // complete without a start page, and that is no error.
    if (!root.ClickMeDataFolderExists())
        root.SetClickMeDataFolder(FileUtilities::LocateFile(kResourceFolder));
    if (!root.ClickMeDataFolderExists()) return;
    const FileSpec start_page = working_folder_.Lookup(kStartPageCopy);
    // Starts from an empty folder, since add_host_folder puts everything it finds there on the
    // disc.
    if (start_page.Exists()) DeleteFolderAndContents(start_page);
    FileUtilities::CreateDirectory(start_page.FullPath());
    make_click_me(root.ResolveClickMeDataFolder(), start_page,
                  project.GetImageScript().GetImageOptions().GetApplicationName());
    add_host_folder(start_page, archive.GetDirEntryArray());
}

void Formatter::strip_menu_sessions(const ZREditor& project) {
    for (const std::string& name : CollectReferencedSFNames(project)) {
        const SFEditor entry = project.GetSF(name);
        // A name can be referenced without an entry of its own in the project, hence the check for
        // validity.
        if (!entry.IsValid() || entry.GetSFType() != SFType::Menu) continue;
        entry.GetMenuEditor().Clear();
        // The entry keeps its name, so references to it still resolve; only its type changes, and
        // later steps treat it as media.
        entry.SetSFType(SFType::Media);
    }
}

// Names are gathered first and removed afterwards, because removing an entry changes the set that
// the first loop walks through.
void Formatter::remove_empty_sessions(const ZREditor& project) {
    std::vector<std::string> empty;
    for (const SFEditor& entry : project.GetSFSet()) {
        if (StreamCountOf(entry) == 0) empty.push_back(entry.Name());
    }
    for (const std::string& name : empty) project.RemoveSessionFile(name);
}

// Fills in the copy and leaves the resources as they are, so the tokens are still there for the
// next build. The page is handled as bytes, which keeps its text encoding.
void Formatter::make_click_me(const FileSpec& resources, const FileSpec& destination,
                              const std::string& application_name) const {
    FileUtilities::CopyDirectory(resources, destination);
    const FileSpec page = destination.Lookup(kStartPage);
    // A resource folder without the page is an error, unlike a missing resource folder, which the
    // caller accepts.
    if (!page.Exists()) FileError::ThrowWithText(msg::kArchiveFileNotFound, page);

    const std::vector<std::uint8_t> bytes = GetBinaryFileData(page);
    std::string text(bytes.begin(), bytes.end());
    ReplaceAll(text, "~application~", application_name);
    ReplaceAll(text, "~date~", CurrentYear());
    ReplaceAll(text, "~disc~", disc_kind_name());
    text += '\n';
    SetBinaryFileData(page, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void Formatter::add_host_folder(const FileSpec& folder, const DirEntryArray& into) {
    for (const FileSpec& host : folder.GetChildren()) {
        const DirEntry entry = into.Append();
        entry.SetFileName(host.LeafName());
        entry.SetFullPathName(host.FullPath());
        // Just the start page stays visible, so the user who opens the folder sees the one file to
        // click. The test is by name at every depth.
        entry.SetHidden(host.LeafName() != kStartPage);
        entry.SetModifiedDate(host.ModifiedDate());
        entry.SetCreationDate(host.CreationDate());
        entry.SetIsDirectory(host.IsDirectory());
        // The entry must be marked as a folder before its children go in, since the mark decides
        // whether to descend.
        if (entry.GetIsDirectory()) add_host_folder(host, entry.GetDirEntryArray());
    }
}

}  // namespace Image
