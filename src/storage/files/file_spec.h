#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/fs/qdx_dir_entry.h"

class FileChannel;

/// Names a file or folder, which need not exist, on the host or on a disc image. It is cheap to copy.
///
/// A host path is absolute; any other text gives a spec that is not valid, whose texts are empty and which
/// does not exist. Failures are thrown as `FileError`. Dates are seconds since 1 January 2000.
/// Operations that change the file and not its name are `const`.
class FileSpec {
public:
    enum class Nearness { Unrelated, SameVolume, SameFolder, SameFile };

    struct TypeAndCreator {
        std::uint32_t type = 0;
        std::uint32_t creator = 0;
    };

    FileSpec() = default;
    explicit FileSpec(const std::string& path);
    explicit FileSpec(const QDX_DIR_ENTRY& entry);

    /// An empty text clears only `CachedPath`.
    FileSpec& operator=(const std::string& path);
    FileSpec& operator=(const QDX_DIR_ENTRY& entry);

    /// Specs are equal when their paths are spelt alike.
    bool operator==(const FileSpec& other) const { return FullPath() == other.FullPath(); }
    bool Equals(const FileSpec& other) const { return *this == other; }
    bool NotEquals(const FileSpec& other) const { return *this != other; }
    Nearness CompareLocation(const FileSpec& other) const;

    /// Whether both exist and are one file or folder, under whatever names and links.
    bool IsSameFileAs(const FileSpec& other) const;

    const QDX_DIR_ENTRY& GetDirEntry() const { return entry_; }
    bool Valid() const;
    bool IsValid() const { return Valid(); }
    bool Exists() const;
    /// Looks the path up on the host again, and tells whether something is there.
    bool IsAvailable();
    bool IsDirectory() const;
    /// True for whatever is no folder, a missing file too.
    bool IsFile() const { return !IsDirectory(); }
    bool IsRoot() const;

    // Texts. For "/films/clip.mpg": the root path is "/films/", the leaf name "clip.mpg", the base name
    // "clip" and the extension "mpg".
    std::string FullPath() const;
    std::u16string FullPathw() const;
    std::string AsString() const { return FullPath(); }
    std::string RootPath() const;
    std::u16string RootPathw() const;
    std::string LeafName() const;
    std::u16string LeafNamew() const;
    std::string BaseName() const;
    std::u16string BaseNamew() const;
    std::string Extension() const;
    std::u16string Extensionw() const;
    std::u16string FirstComponentw() const;
    /// These two never throw.
    std::string CachedPath() const;
    std::string PathFromEntry() const;

    // Neighbours with the same base name: "clip.ses", "clip_ses", "clip.m2v" and so on.
    FileSpec MakeShortcutSpec() const;
    FileSpec MakeSessionFileSpec() const;
    FileSpec MakeSessionFolderSpec() const;
    FileSpec MakeVCDSessionFolderSpec() const;
    FileSpec MakeSVCDSessionFolderSpec() const;
    FileSpec MakePSDSessionFolderSpec() const;
    FileSpec MakeM2VSpec() const;
    FileSpec MakeMPEGSpec() const;
    FileSpec MakeMPASpec() const;
    FileSpec MakeABSSpec() const;
    FileSpec MakeBINSpec() const;
    FileSpec MakeWAVSpec() const;
    FileSpec MakeAC3Spec() const;

    // The volume. On the host its name is the path at which it is mounted.
    QDX_VOLUME GetVolume() const;
    std::string GetVolumeName() const;
    std::uint32_t GetVolumeFeatures() const { return entry_.getVolumeFeatures(); }
    bool CheckVolumeFeatures(std::uint32_t mask) const { return entry_.checkVolumeFeatures(mask); }
    bool IsRemoveable() const;
    bool IsRemote() const;
    std::int64_t GetFreeBytesOnDisk() const;

    // What the volume records about the file.
    std::int32_t CreationDate() const;
    void SetCreationDate(std::int32_t date) const;
    std::int32_t ModifiedDate() const;
    void SetModifiedDate(std::int32_t date) const;
    std::int32_t BackupDate() const;
    void SetBackupDate(std::int32_t date) const;
    std::uint32_t Attributes() const;
    void SetAttributes(std::uint32_t attributes) const;
    std::uint32_t Access() const;
    bool IsWriteLocked() const;
    std::string TextInfo() const;
    void SetTextInfo(const std::string& text) const;
    FinderInfo::Basic GetFinderInfo() const;
    void SetFinderInfo(const FinderInfo::Basic& info) const;
    FinderInfo::Extended GetExtendedFinderInfo() const;
    void SetExtendedFinderInfo(const FinderInfo::Extended& info) const;
    /// Both are "????", and setting them does nothing, on a volume without finder information.
    TypeAndCreator GetTypeAndCreator() const;
    void SetTypeAndCreator(std::uint32_t type, std::uint32_t creator) const;
    void CopyInfoFrom(const FileSpec& source) const;

    // Contents.
    std::int64_t FileSize() const;
    void SetFileSize(std::int64_t size) const;
    std::int64_t ResourceSize() const;
    std::int64_t GetMediaByteLocation() const;
    /// Opens a file that exists. `mode` holds `OpenMode` bits.
    FileChannel OpenFileChannel(std::uint32_t mode) const;

    // On the host an alias is a symbolic link.
    bool IsAlias() const;
    std::string AliasPath() const;
    FileSpec ResolveAlias() const;
    void CreateAlias(const FileSpec& target) const;

    /// Creating fails when the name is taken.
    void CreateFile() const;
    void CreateDirectory() const;
    /// Creates the folder, or finds one there already.
    void CreateDirectoryUnlessThere() const;
    void CreateParentDirectories() const;
    /// Deletes a file, a link or an empty folder. One that is already gone is no failure.
    void Delete() const;
    /// Deletes links, never what they lead to.
    void DeleteFolderAndContents() const;
    /// Renames within the volume, replacing nothing. This spec then names the new place.
    void Move(const FileSpec& target);
    /// Copies the file or folder `source` to the place that this spec names.
    void Copy(const FileSpec& source) const;

    FileSpec Parent() const;
    /// What lies at `name` inside this folder. On the host the name may have several components, and "..".
    FileSpec Lookup(const std::string& name) const;
    std::int32_t EntryCount() const;
    /// The files and folders in this folder, in an order that repeats. A disc's records for the folder itself
    /// and its parent are left out, as are names that would lead out of the folder.
    std::vector<FileSpec> GetChildren() const;
    /// Up to `count` records of the folder, as the volume lists them, from the index `first` on.
    std::vector<FileSpec> GetChildren(std::int32_t first, std::int32_t count) const;
    void SetEnumerating(bool enumerating) const;
    /// Searches depth first, a folder's own children before its subfolders. Not valid when nothing is found.
    FileSpec FindInTree(const std::string& name) const;
    std::int64_t GetDirectorySize(bool recursive) const;

private:
    QDX_DIR_ENTRY entry_;
    std::string path_;
};

/// Keeps a folder's listing open across batches of `FileSpec::GetChildren`.
class FileSpecFlagGuard : public EnumerationScope {
public:
    explicit FileSpecFlagGuard(const FileSpec& folder) : EnumerationScope(folder.GetDirEntry()) {}
};
