/*
 * Stores where a file is, both as a full path and relative to a base folder, and resolves that to
 * a file that exists. Writing a path derives the relative form from the base in the node's cache,
 * so the base has to be set first. `Resolve` answers from the cache while the file found before
 * still exists; otherwise it searches, corrects the stored paths and remembers the result.
 * Changing the base or the path drops that result. A separate scan of a whole tree finds
 * references whose version `Resolve` would refuse.
 */
#include "model/project/filerefs/file_ref.h"

#include <algorithm>
#include <utility>

#include "core/editors/editor_prototype.h"
#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/tree/av_tree.h"
#include "core/undo/client_cache.h"
#include "core/util/path_strings.h"
#include "model/project/filerefs/file_search.h"
#include "model/project/root/project_check_values.h"
#include "schema/file_reference/alias.h"
#include "schema/file_reference/entry_information.h"

using FileReference::eVersion;

/// What the editors of one reference know beyond the stored paths.
struct FileRefCache : AVUndo::ClientCache {
    // A folder or an invalid spec: `SetBase` replaces a file by its parent.
    FileSpec base;
    FileSpec resolved;          ///< Not valid until the file has been found from this base.
    bool needs_update = false;  ///< The stored paths are to follow wherever the file is found.
    bool busy = false;          ///< A search is under way, perhaps waiting for the user.
};

namespace {

const EditorPrototypes<FileRef> kPrototypes;

constexpr std::size_t kLongestLeaf = 256;  // characters
constexpr char kMacPathSeparator = ':';
/// An empty relative path would read as no reference at all.
constexpr char kBaseFolderPath[] = "./";

std::string PathOf(const FileSpec& file) {
    // A folder ends in a backslash wherever a path is written or compared. `Resolve` compares this
    // text with the stored path, so a different spelling would look like a move.
    return file.Valid() && file.IsDirectory() ? AddTrailingBackslash(file.FullPath()) : file.FullPath();
}

/// The storage layer's own record of a file; empty where the volume keeps none.
std::string AliasOf(const FileSpec& file) { return file.Valid() ? file.GetDirEntry().getAlias().value : ""; }

/// Keeps a dialog's event loop from starting a second search for the same reference.
class BusyScope {
public:
    explicit BusyScope(const EditorBase& reference) : reference_(reference) { Mark(true); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    ~BusyScope() { Mark(false); }

private:
    // The host may have deleted the node while the dialog was open.
    void Mark(bool busy) const {
        if (reference_.IsValid()) reference_.ClientCacheAs<FileRefCache>().busy = busy;
    }

    // Not a copy, so the editor has to outlive the scope.
    const EditorBase& reference_;
};

}  // namespace

FileRef::Options FileRef::SetDefaultResolveOptions(Options options) {
    return std::exchange(gDefaultResolveOptions, options);
}

FileRef::FileRef(const EditorEmbryo& embryo) : FileReferenceEditorBase(embryo) {
    // A node that has a cache may still hold the base of an earlier editor. An invalid base clears
    // both that base and the file found from it.
    if (IsValid() && GetClientCache()) SetBase({});
}

FileRef::FileRef(AVTree* tree) : FileRef(EditorEmbryo::ForRoot(tree)) {}

FileRef::FileRef(const EditorEmbryo& embryo, const FileSpec& file, const FileSpec& base) : FileRef(embryo) {
    SetBase(base);
    Rewrite(PathOf(file));
    // Has to follow `Rewrite`, which clears the alias along with the old paths.
    SetMacAlias(AliasOf(file));
}

FileRef::FileRef(AVTree* tree, const FileSpec& file, const FileSpec& base)
    : FileRef(EditorEmbryo::ForRoot(tree), file, base) {}

FileRef::FileRef(AVTree* tree, const std::string& path, const FileSpec& base) : FileRef(tree) {
    SetBase(base);
    Rewrite(path);
}

FileRefCache& FileRef::Cache() const { return ClientCacheAs<FileRefCache>(); }

bool FileRef::Empty() const { return !IsValid() || GetStoredPath().empty(); }

FileSpec FileRef::GetBase() const { return Cache().base; }

void FileRef::SetBase(const FileSpec& base) const {
    const FileSpec folder = base.Valid() && base.IsFile() ? base.Parent() : base;
    FileRefCache& cache = Cache();
    // The same folder again keeps the file already found, so passing the base with each call does
    // not force a new search. An invalid base does not stop here and drops the result.
    if (folder.Valid() && folder == cache.base) return;
    cache.base = folder;
    cache.resolved = FileSpec();
}

void FileRef::SetFile(const FileSpec& file, const FileSpec& base) const { SetFile(PathOf(file), base); }

void FileRef::SetFile(const std::string& path, const FileSpec& base) const {
    if (base.Exists()) SetBase(base);
    Rewrite(path);
}

void FileRef::Rewrite(const std::string& path) const {
    Clear();
    SetPath(path);
    // Makes the next successful search call `RecordLocation` even if the file is exactly where the
    // path says, since `Clear` has also emptied the alias.
    Cache().needs_update = true;
}

void FileRef::Clear() const {
    SetMacAlias({});
    SetPath(std::string());
    if (const auto alias = FindAlias(); alias.IsValid()) alias.Clear();
    if (const auto information = FindEntryInformation(); information.IsValid()) information.Clear();
    // A path written next is then in the one form that `Resolve` accepts.
    SetVersion(eVersion::RelativePath);
}

std::string FileRef::GetPath() const { return URLPathToPath(FileReferenceEditorBase::GetPath()); }

void FileRef::SetPath(const std::string& path) const {
    FileReferenceEditorBase::SetPath(StoredRelativePath(path));
    SetFullPathName(path);
    // Otherwise `Resolve` would go on returning the former file for as long as that exists.
    Cache().resolved = FileSpec();
}

void FileRef::SetPath(const FileSpec& file) const { SetPath(PathOf(file)); }

std::string FileRef::StoredRelativePath(const std::string& path) const {
    const FileSpec& base = Cache().base;
    // Without a base the path is stored whole. An empty path stays empty here and does not become
    // the base folder, so that `Empty` still recognises it.
    if (path.empty() || !base.Valid()) return PathToURLPath(path);
    const std::string relative = MakeRelativePath(path, base.FullPath(), false);
    return relative.empty() ? kBaseFolderPath : PathToURLPath(relative);
}

std::string FileRef::GetFullPathName() const {
    return URLPathToPath(FileReferenceEditorBase::GetFullPathName());
}

void FileRef::SetFullPathName(const std::string& path) const {
    FileReferenceEditorBase::SetFullPathName(PathToURLPath(path));
}

void FileRef::SetFullPathName(const FileSpec& file) const { SetFullPathName(PathOf(file)); }

FileSpec FileRef::LastSeen() const {
    const std::string last_seen = GetFullPathName();
    if (!last_seen.empty() && !IsRelativePath(last_seen)) return FileSpec(last_seen);
    const std::string path = GetPath();
    const FileSpec base = GetBase();
    // An absolute path of its own stands as it is; joining it to the base would spoil it.
    return FileSpec(IsRelativePath(path) && base.Valid() ? AddPathComponent(base.FullPath(), path) : path);
}

std::string FileRef::GetStoredPath() const {
    switch (GetVersion()) {
        case eVersion::MacPath: {
            std::string path = GetMacPath();
            std::ranges::replace(path, kMacPathSeparator, kPathSeparator);
            return path;
        }
        case eVersion::FullPathName: return ToBackslashes(FileReferenceEditorBase::GetFullPathName());
        case eVersion::RelativePath: return GetPath();
    }
    // Reached only by a value that matches none of the three versions.
    QK_X::Throw(msg::kInternalSoftwareError);
}

std::string FileRef::GetFileName() const { return GetLeafName(GetStoredPath(), kLongestLeaf); }

bool FileRef::IsRelative() const { return IsRelativePath(GetStoredPath()); }

FileSpec FileRef::Resolve(Options options, FileChooser* file_chooser) const {
    // The remembered file is checked again on each call, and the options play no part while it
    // exists.
    if (Cache().resolved.Exists()) return Cache().resolved;
    Cache().resolved = FileSpec();
    // A nested call, say from a dialog's event loop, gets an invalid spec at once, even without
    // `kQuiet`.
    if (Cache().busy) return {};

    FoundFile found;
    if (!Empty()) {
        // Thrown even with `kQuiet`, which covers only a file that is not found; `Exists` turns it
        // into false.
        if (GetVersion() != eVersion::RelativePath) QK_X::Throw(msg::kInternalSoftwareError);
        // Ends with this block, also when the search throws, so that a failed search does not
        // block later ones.
        const BusyScope busy(*this);
        found = FindReferencedFile(*this, options, file_chooser);
    }
    // An empty reference arrives here without a search and is treated like a missing file.
    if (!found.file.Valid()) {
        if (options & kQuiet) return {};
        FileError::ThrowFileError(StorageErr::kFileNotFound, GetStoredPath());
    }

    FileRefCache& cache = Cache();
    // Adds to a mark left by `Rewrite` and does not replace it. Once set, the mark stays, so later
    // searches update too; that costs little, as `RecordLocation` skips equal values.
    cache.needs_update |= found.elsewhere || PathOf(found.file) != GetFullPathName();
    if (cache.needs_update) RecordLocation(found.file);
    return cache.resolved = found.file;
}

FileSpec FileRef::Resolve(const FileSpec& base, Options options, FileChooser* file_chooser) const {
    SetBase(base);
    return Resolve(options, file_chooser);
}

// Writes only what differs, since any write marks the project as changed.
void FileRef::RecordLocation(const FileSpec& file) const {
    const std::string path = PathOf(file);
    if (const std::string alias = AliasOf(file); alias != GetMacAlias()) SetMacAlias(alias);
    if (path != GetFullPathName()) SetFullPathName(path);

    // Without a base the path would turn absolute, and no longer survive a move of the project.
    if (!Cache().base.Valid() && IsRelative()) return;
    const std::string relative = StoredRelativePath(path);
    // Compares and writes the stored spelling through the base class. This class's `GetPath`
    // converts the path, and its `SetPath` would derive both paths anew and drop the file found.
    if (relative != FileReferenceEditorBase::GetPath()) FileReferenceEditorBase::SetPath(relative);
}

bool FileRef::Exists(Options options) const {
    try {
        return Resolve(options | kQuiet).Exists();
    } catch (const QK_X& error) {
        const bool no_disc =
            error.GetFamily() == ErrorFamily::Storage && error.GetValue() == StorageErr::kNoDisk;
        // Without `kCheckDrive` an empty drive counts as a missing file, as does any other `QK_X`
        // from the search.
        if (no_disc && (options & kCheckDrive)) throw;
        return false;
    }
}

bool FileRef::Exists(const FileSpec& base, Options options) const {
    SetBase(base);
    return Exists(options);
}

bool FileRef::Accept(const FileSpec& file) const {
    return file.IsDirectory() || file.LeafName() == GetFileName();
}

const AVTree* FindUnresolvableReference(const AVTreeMultiNode& node, bool unwritten_too) {
    constexpr auto kNewest = static_cast<double>(eVersion::RelativePath);
    for (const ConstAVTreeRef child : node) {
        // Plain values cannot contain a reference, so only existing nodes with children of their
        // own are looked into.
        if (!child.IsMultiNode() || !child.ExistingNode()) continue;
        // Only a tree has named entries such as a path and a version; other nodes are merely
        // searched further down.
        if (child.IsTree()) {
            const AVTree& tree = child.AsTree();
            const ConstAVTreeRef version = tree.Lookup("version");
            const bool is_reference = tree.Has("Path") || tree.Has("FullPathName");
            // One that gives no version is read as the oldest form, whose path it does not hold.
            if (is_reference && (version.ExistingNode() ? project_check::NumberIn(version) != kNewest
                                                        : unwritten_too && project_check::NamesAPath(tree)))
                return &tree;
        }
        // Goes down into nodes that passed the test as well. A node is tested before its children,
        // so an outer reference is returned before one nested in it, and the first hit ends the
        // search at each level.
        if (const AVTree* const found = FindUnresolvableReference(child.AsMultiNode(), unwritten_too))
            return found;
    }
    return nullptr;
}
