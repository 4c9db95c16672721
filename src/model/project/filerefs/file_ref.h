#pragma once

#include <cstdint>
#include <string>

#include "feedback/file_filter.h"
#include "schema/file_reference/file_reference.h"
#include "storage/files/file_spec.h"

class AVTree;
class AVTreeMultiNode;
class FileChooser;
struct FileRefCache;

/// Names a file or folder so that it is found again after it, or the project, has moved.
///
/// The node stores the path twice: absolutely, and relative to a base folder, usually that of the project
/// file. The base is not stored. All editors of a node share it, and asking the parent for the reference
/// again forgets it, so give it to `Resolve` or `SetFile`, or keep the editor on which it was set.
class FileRef : public FileReference::FileReferenceEditorBase, public FileFilter {
public:
    using Options = std::uint32_t;
    static constexpr Options kInteractive = 0x01;  ///< The user may be asked for a disc or for the file.
    static constexpr Options kMatchFolderName =
        0x08;  ///< Beside located files, the name alone is not enough.
    static constexpr Options kUseAlias = 0x10;
    static constexpr Options kQuiet = 0x40;  ///< A missing file is an invalid spec, not an exception.
    static constexpr Options kCheckDrive = 0x80;

    /// The bits 0x22 are for hosts, and mean nothing to the search.
    static constexpr Options kUnattended = kUseAlias | 0x22;

    // What callers pass on when they have nothing of their own. The host may change both.
    static inline Options gDefaultResolveOptions = kUnattended | kInteractive | kCheckDrive;
    static inline FileChooser* chooser = nullptr;

    /// Returns the options that it replaces.
    static Options SetDefaultResolveOptions(Options options);

    FileRef() = default;
    explicit FileRef(const EditorEmbryo& embryo);
    explicit FileRef(AVTree* tree);

    // These make the node a reference to the file. The base need not exist.
    FileRef(const EditorEmbryo& embryo, const FileSpec& file, const FileSpec& base);
    FileRef(AVTree* tree, const FileSpec& file, const FileSpec& base);
    FileRef(AVTree* tree, const std::string& path, const FileSpec& base);

    bool IsInitialized() const { return IsValid(); }
    /// True for an invalid editor too.
    bool Empty() const;
    /// The name of the node, not of the file.
    std::string GetName() const { return Name(); }

    FileSpec GetBase() const;
    /// A file stands for its folder.
    void SetBase(const FileSpec& base) const;

    /// A base that does not exist leaves the present one in force.
    void SetFile(const FileSpec& file, const FileSpec& base) const;
    void SetFile(const std::string& path, const FileSpec& base) const;
    /// Makes the reference empty.
    void Clear() const;

    // The stored paths, in the host's spelling. `SetPath` takes a full path and writes both.
    std::string GetPath() const;
    void SetPath(const std::string& path) const;
    void SetPath(const FileSpec& file) const;
    std::string GetFullPathName() const;
    void SetFullPathName(const std::string& path) const;
    /// Where the file was last seen, to name one that is not found. A reference that holds no whole path,
    /// its full path emptied or damaged, names where its own path leads from the base.
    FileSpec LastSeen() const;
    void SetFullPathName(const FileSpec& file) const;

    // These three read the path that counts for the node's version.
    std::string GetStoredPath() const;
    std::string GetFileName() const;
    bool IsRelative() const;

    /// Finds the file (see `FindReferencedFile`), and rewrites the reference if it was somewhere else.
    /// Unless `kQuiet`, a missing file or an empty reference is a `FileError`.
    FileSpec Resolve(Options options = gDefaultResolveOptions, FileChooser* file_chooser = chooser) const;
    FileSpec Resolve(const FileSpec& base, Options options = gDefaultResolveOptions,
                     FileChooser* file_chooser = chooser) const;

    /// Whether `Resolve` finds the file. Only a drive without a disc, with `kCheckDrive`, is thrown.
    bool Exists(Options options = gDefaultResolveOptions) const;
    bool Exists(const FileSpec& base, Options options = gDefaultResolveOptions) const;

    /// As the filter of a file dialog, a reference lets through folders and files of its own name.
    bool Accept(const FileSpec& file) const override;
    bool IsRestrictive() const override { return true; }

private:
    FileRefCache& Cache() const;
    void Rewrite(const std::string& path) const;
    void RecordLocation(const FileSpec& file) const;
    std::string StoredRelativePath(const std::string& path) const;
};

/// The first reference to a file below `node`, wherever it lies (a tree of a path and the version of its
/// stored form), whose version is written and is not the one that `FileRef` resolves, a word say; with
/// `unwritten_too`, also one that names a path and gives no version; null when there is none. A damaged file
/// may hold any value there, and every reference that is written has the newest form.
const AVTree* FindUnresolvableReference(const AVTreeMultiNode& node, bool unwritten_too = false);
