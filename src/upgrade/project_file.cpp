#include "upgrade/project_file.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/errors/authoring_messages.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/errors/project_file_messages.h"
#include "core/media/dvd_limits.h"
#include "core/os/cancel_request.h"
#include "core/tree/av_tree.h"
#include "core/tree/text_reader.h"
#include "core/util/ascii.h"
#include "macros/project/project_folders.h"
#include "model/project/cache/dided_cache_editor.h"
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

/// A number as the file holds it, whatever its width; nothing for what is no number, which the schema drops.
std::optional<double> NumberIn(const ConstAVTreeRef& field) {
    switch (field.GetType()) {
        case AVTreeNode::Type::Bool:
        case AVTreeNode::Type::Int:
        case AVTreeNode::Type::Int64: return static_cast<double>(field.GetInt64());
        case AVTreeNode::Type::Double: return field.GetDouble();
        default: return std::nullopt;
    }
}

std::string CountText(const ConstAVTreeRef& field) {
    return field.GetType() == AVTreeNode::Type::Double ? std::to_string(field.GetDouble())
                                                       : std::to_string(field.GetInt64());
}

/// A count that no disc can carry: a file may hold any number, and a domain's stream counts and a title's
/// angles decide how many tracks and stream entries are made, so such a count is refused before anything is.
/// `owner` ends in its verb: "the menus of title set 1 have".
void RequireAtMost(const ConstAVTreeRef& count, const std::string& owner, const char* things,
                   std::uint32_t most) {
    const std::optional<double> number = NumberIn(count);
    if (!number || (*number >= 0 && *number <= most)) return;
    QK_X::Throw(msg::kInvalidProjectFile, owner + " " + CountText(count) + " " + things +
                                              ", and a disc allows at most " + std::to_string(most));
}

const AVTree* SubtreeOf(const ConstAVTreeRef& child) {
    return child.IsTree() && child.ExistingNode() ? &child.AsTree() : nullptr;
}

const AVTreeArray* ArrayOf(const ConstAVTreeRef& child) {
    return child.IsArray() && child.ExistingNode() ? &child.AsArray() : nullptr;
}

/// The count of a domain's streams is what its navigation declares, and the list what its streams are
/// described by: a disc made of a count that disagrees would declare streams that are not there, or none of
/// those that are.
void RequireCountOfList(const AVTree& streams, const std::string& owner, const char* things) {
    const ConstAVTreeRef count = streams.Lookup("streamCount");
    const AVTreeArray* const list = ArrayOf(streams.Lookup("Streams"));
    const std::optional<double> number = count.ExistingNode() ? NumberIn(count) : std::nullopt;
    if (!number || !list || *number == static_cast<double>(list->Size())) return;
    QK_X::Throw(msg::kInvalidProjectFile, owner + " " + CountText(count) + " " + things + ", yet " +
                                              std::to_string(list->Size()) + " in their list");
}

void RequireStreamsOnDisc(const AVTree& holder, const char* key, const std::string& domain,
                          std::uint32_t audio, std::uint32_t subpictures) {
    const AVTree* const attributes = SubtreeOf(holder.Lookup(key));
    if (!attributes) return;
    const std::string owner = domain + " have";
    RequireAtMost(attributes->Find("Audio/streamCount"), owner, "audio streams", audio);
    RequireAtMost(attributes->Find("Subpicture/streamCount"), owner, "subpicture streams", subpictures);
    if (const AVTree* const streams = SubtreeOf(attributes->Lookup("Audio")))
        RequireCountOfList(*streams, owner, "audio streams");
    if (const AVTree* const streams = SubtreeOf(attributes->Lookup("Subpicture")))
        RequireCountOfList(*streams, owner, "subpicture streams");
}

void RequireCountsOnDisc(const AVTree& root) {
    using namespace dvd_limits;
    if (const AVTree* const manager = SubtreeOf(root.Lookup("VMG"))) {
        RequireStreamsOnDisc(*manager, "MenuStreamAttributes", "the video manager's menus",
                             kAudioStreamsInMenus, kSubpictureStreamsInMenus);
    }
    const AVTreeArray* const title_sets = ArrayOf(root.Lookup("VTS"));
    for (std::size_t set = 0; title_sets && set < title_sets->Size(); ++set) {
        const AVTree* const title_set = SubtreeOf(title_sets->At(set));
        if (!title_set) continue;
        const std::string name = "title set " + std::to_string(set + 1);
        RequireStreamsOnDisc(*title_set, "TitleStreamAttributes", "the titles of " + name,
                             kAudioStreamsInTitles, kSubpictureStreamsInTitles);
        RequireStreamsOnDisc(*title_set, "MenuStreamAttributes", "the menus of " + name, kAudioStreamsInMenus,
                             kSubpictureStreamsInMenus);
        const AVTreeArray* const titles = ArrayOf(title_set->Lookup("VTSTT"));
        for (std::size_t title = 0; titles && title < titles->Size(); ++title) {
            const AVTree* const entry = SubtreeOf(titles->At(title));
            if (!entry) continue;
            RequireAtMost(entry->Lookup("AGL_Ns"),
                          "title " + std::to_string(title + 1) + " of " + name + " has", "angles",
                          kAnglesInTitle);
        }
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

/// The upgrade's failures say that they come from converting an old project.
void UpgradeSaying(const ZREditor& project) {
    const std::string context =
        "Upgrading a version " + std::to_string(project.GetVersionNumber()) + " project: ";
    try {
        Deduva::UpgradeProject(project);
    } catch (QK_X& error) {
        error.PrependMessage(context);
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

    const std::uint32_t version = ZREditor(&root->AsTree(), {}).GetVersionNumber();
    if (version < kOldestVersion || version > ZREditor::kCurrentVersion) {
        QK_X::Throw(msg::kUnknownVersion, "Unrecognized Tavlen version");
    }
    RequireCountsOnDisc(root->AsTree());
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
    UpgradeSaying(read);

    // An older project has fields for which the present schema has no slot.
    tree.ApplyStaticSchema({});
    ZREditor(&tree, {}).CopyContents(&loaded->AsTree());

    const ZREditor project(&tree, undo);
    SetLocations(project, project_file, temp_folder,
                 read.GetIsTempCopy() ? read.GetWorkingDirectory() : working_folder);
    project.SetIsTempCopy(read.GetIsTempCopy());
    project.UseStaticStorage(AVTreeNode::kRecursiveStorage | AVTreeNode::kLenientStorage);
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
