#include "upgrade/project_file.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/editors/unique_names.h"
#include "core/errors/authoring_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/project_file_messages.h"
#include "core/errors/storage_status.h"
#include "core/os/cancel_request.h"
#include "core/tree/av_tree.h"
#include "core/tree/text_reader.h"
#include "core/util/ascii.h"
#include "macros/project/project_folders.h"
#include "model/menus/model/menu_core_macros.h"
#include "model/project/cache/dided_cache_editor.h"
#include "model/project/root/project_check.h"
#include "model/project/root/project_check_values.h"
#include "model/project/root/zr_editor.h"
#include "storage/files/commit_journal.h"
#include "storage/files/file_utilities.h"
#include "storage/files/provisional_files.h"
#include "storage/rtstream/binary_tree_file.h"
#include "upgrade/steps/raw_nodes.h"
#include "upgrade/upgrade_project.h"

namespace ZREditorMacros {
namespace {

constexpr std::uint32_t kOldestVersion = 1;
constexpr char kVersionField[] = "VersionNumber";

constexpr char kCacheExtension[] = ".bmp";
constexpr std::uint32_t kCacheCreator = FourCC("1234");
constexpr std::uint32_t kCacheType = FourCC("CADM");
constexpr std::uint32_t kMinCacheOnDisk = 80'000'000;  // bytes
constexpr std::uint32_t kMaxCacheOnDisk = 100'000'000;
constexpr std::uint32_t kMinCacheInMemory = 8'000'000;
constexpr std::uint32_t kMaxCacheInMemory = 10'000'000;

/// The working folder of a write-locked project that lies in the root of its volume.
constexpr char kRootFolderName[] = "Project";

void WriteProject(const ZREditor& project) {
    try {
        FileUtilities::FileReplacement replacement(project.GetAuthoringScriptSpec());
        const std::int64_t size = WriteBinaryFile(*project.Tree(), replacement.Draft());
        // Until the draft takes the file's place, a cancel still leaves the project as it was.
        cancel_request::Poll();
        if (FileUtilities::CommitJournal* journal =
                FileUtilities::CommitJournal::Of(project.GetAuthoringScriptSpec())) {
            journal->Commit(replacement, size);
        } else {
            replacement.Commit(size);
        }
    } catch (const QK_X& error) {
        throw QK_X(ErrorFamily::Dided, error.GetValue());
    }
}

// What an old project's upgrade says of a field that holds a tree, an array or a value where another belongs.
constexpr char kFieldOfAnotherKind[] = "one of its fields holds a value of another kind";

constexpr char kNeitherForm[] = "it is neither the binary form of a project nor its text form";

/// Whether the file starts as a project's text does, with a tree or a named field.
bool LooksLikeText(const FileSpec& file) {
    std::ifstream text(file.FullPath());
    char first = 0;
    text >> first;
    return first == '{' || first == '/' || first == '_' || ascii::IsLetter(first);
}

AVTreeBasePtr ReadEitherForm(const FileSpec& file) {
    try {
        if (AVTreeBasePtr root = ReadBinaryFile(file)) return root;
    } catch (const FileError& error) {
        // The file system's own words, such as where another process holds the file: it is not damaged.
        QK_X::Throw(msg::kInvalidProjectFile, StorageStatusText(error.GetValue()));
    } catch (const QK_X& error) {
        // What keeps the binary form from being read, in words where the reader has them.
        if (error.HasMessage()) QK_X::Throw(msg::kInvalidProjectFile, error.what());
        QK_X::ThrowDVDErr(msg::kInvalidProjectFile);
    } catch (const std::runtime_error&) {
        // The decoder of the compressed records.
        QK_X::Throw(msg::kInvalidProjectFile, "its compressed records hold a code that its code table lacks");
    }
    try {
        std::ifstream text(file.FullPath());
        return AVTreeNode::Create(text);
    } catch (const AVTreeNode::TextFormError& error) {
        if (!LooksLikeText(file)) QK_X::Throw(msg::kInvalidProjectFile, kNeitherForm);
        QK_X::Throw(msg::kInvalidProjectFile, error.Describe());
    } catch (const std::exception&) {
        QK_X::ThrowDVDErr(msg::kInvalidProjectFile);
    }
}

void SetLocations(const ZREditor& project, const FileSpec& project_file, const FileSpec& temp_folder,
                  const FileSpec& working_folder) {
    project.SetAuthoringScriptSpec(project_file);
    project.SetTempDirectory(temp_folder);
    project.SetWorkingDirectory(working_folder);
}

void WorkInTempCopy(const ZREditor& project, const FileSpec& temp_folder) {
    const std::string name = project.GetProjectFolder().LeafName();
    const FileSpec working =
        GetTempCopyBaseDirectory(temp_folder).Lookup(name.empty() ? kRootFolderName : name);
    if (working.Exists()) working.DeleteFolderAndContents();
    working.CreateDirectory();
    project.SetWorkingDirectory(working);
    project.SetIsTempCopy(true);
}

/// The upgrade's failures say that they come from converting an old project, and by which field the project
/// is taken to be of its version: a project of today that gives an older one fails there.
void UpgradeSaying(const ZREditor& project) {
    const std::string context = "Upgrading a version " + std::to_string(project.GetVersionNumber()) +
                                " project, as its field " + kVersionField + " says: ";
    try {
        Deduva::UpgradeProject(project);
    } catch (QK_X& error) {
        const std::string said = error.HasMessage() ? error.what() : "";
        if (said.empty()) {
            error.PrependMessage(context);
        } else {
            error.SetMessage(context + said);
            error.SetUseInternalMessage(true);
        }
        throw;
    } catch (const std::bad_cast&) {
        throw std::runtime_error(context + kFieldOfAnotherKind);
    } catch (const std::exception& error) {
        throw std::runtime_error(context + (error.what() == std::string_view(Deduva::RawNodes::kTreeAsScalar)
                                                ? kFieldOfAnotherKind
                                                : error.what()));
    }
}

}  // namespace

AVTreeBasePtr ReadProject(const FileSpec& file) {
    AVTreeBasePtr root = ReadEitherForm(file);
    if (!root) QK_X::ThrowQKErr(QK_X::kAssertionCode, msg::kInvalidProjectFile.text);
    if (!root->IsTree()) QK_X::Throw(msg::kInvalidProjectFile, "its first record is no tree of fields");

    // A version that is no whole number is none that any deduva wrote.
    const std::optional<double> number = project_check::NumberIn(root->AsTree().Lookup(kVersionField));
    if (!number || !project_check::IsWhole(*number, kOldestVersion, ZREditor::kCurrentVersion)) {
        QK_X::Throw(msg::kUnknownVersion, "Unrecognized Tavlen version");
    }
    const std::uint32_t version = ZREditor(&root->AsTree(), {}).GetVersionNumber();
    // An older project is checked once it is upgraded, in the form that the checks know.
    if (version == ZREditor::kCurrentVersion) {
        // A menu made over a small background picture was saved with its template's overlay far outside it.
        MenuCoreMacros::FitBackgroundSubpictures(ZREditor(&root->AsTree(), {}));
        project_check::RequireKnownFields(root->AsTree());
        project_check::RequireSound(root->AsTree());
    } else {
        project_check::RequireCountsOnDisc(root->AsTree());
    }
    return root;
}

void NewZR(AVTree& tree, const FileSpec& project_file, const FileSpec& temp_folder,
           const FileSpec& working_folder, AVUndo::AVUndoAccessor undo) {
    if (project_file.Exists()) FileError::ThrowWithText(msg::kFileExists, project_file);

    const ZREditor project(&tree, undo);
    project.UseStaticStorage(AVTreeNode::kRecursiveStorage);
    SetLocations(project, project_file, temp_folder, working_folder);
    project.SetVersionNumber(ZREditor::kCurrentVersion);
}

void CreateZR(AVTree& tree, const FileSpec& project_file, const FileSpec& temp_folder,
              const FileSpec& working_folder, AVUndo::AVUndoAccessor undo) {
    NewZR(tree, project_file, temp_folder, working_folder, undo);
    const ZREditor project(&tree, undo);

    ProvisionalFiles files;
    project_file.CreateFile();
    files.Add(project_file);
    files.AddIfMissing(LookupCacheDirectory(project));
    InitCache(project, /*reinitialise=*/true);
    WriteProject(project);
    files.Keep();
}

void OpenZR(AVTree& tree, const FileSpec& project_file, const FileSpec& temp_folder,
            const FileSpec& working_folder, AVUndo::AVUndoAccessor undo) {
    // The tree that was read is upgraded without undo, and replaces the open project only when it has
    // succeeded, so that a failure leaves that project, its undo stack and its file as they were.
    const AVTreeBasePtr loaded = ReadProject(project_file);
    const ZREditor read(&loaded->AsTree(), {});
    SetLocations(read, project_file, temp_folder, working_folder);
    read.SetIsTempCopy(false);
    if (read.IsWriteLocked()) WorkInTempCopy(read, temp_folder);
    const bool upgraded = read.GetVersionNumber() != ZREditor::kCurrentVersion;
    UpgradeSaying(read);
    if (upgraded) project_check::RequireSound(loaded->AsTree(), /*upgraded=*/true);

    // An older project has fields for which the present schema has no slot.
    tree.ApplyStaticSchema({});
    ZREditor(&tree, {}).CopyContents(&loaded->AsTree());

    const ZREditor project(&tree, undo);
    SetLocations(project, project_file, temp_folder,
                 read.GetIsTempCopy() ? read.GetWorkingDirectory() : working_folder);
    project.SetIsTempCopy(read.GetIsTempCopy());
    project.UseStaticStorage(AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage);
    // A counter behind the names of its parts, which an upgrade or a damaged file leaves, would give a new
    // part the name of one that is there. The file changes only when the project is next saved.
    RaiseUniqueCounts(tree, ZREditor::Schema());
    InitCache(project, /*reinitialise=*/false);
}

void SaveZR(const ZREditor& project) {
    if (!project.IsValid()) return;
    if (const DidedCacheEditor cache = project.GetProjectCache(); cache.IsInitialized()) cache.Save();
    WriteProject(project);
}

void InitCache(const ZREditor& project, bool reinitialise) {
    const DidedCacheEditor cache = project.GetProjectCache();
    const FileSpec folder = GetCacheDirectory(project);
    const FileSpec project_file = project.GetAuthoringScriptSpec();
    if (cache.IsInitialized() && !reinitialise) return cache.SetDirectory(folder, project_file);

    cache.Initialize(folder, project_file, kCacheExtension, kCacheCreator, kCacheType, kMinCacheOnDisk,
                     kMaxCacheOnDisk, kMinCacheInMemory, kMaxCacheInMemory);
}

}  // namespace ZREditorMacros
