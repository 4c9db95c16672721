#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/files/file_spec.h"
#include "storage/files/held_draft.h"

class TransferStatus;

namespace FileUtilities {

/// The place of `name` in the folder of the host program.
FileSpec LocateFile(const std::string& name);

/// A support or marker file: in the program's folder if it is there, else in the "Velmosys" folder below.
FileSpec GetEmbeddedFile(const std::string& name);
bool EmbeddedFileExists(const std::string& name);

/// A folder that exists already is no failure.
void CreateDirectory(const std::string& path);
void CreateDirectoryHierarchy(const std::string& path);

void CopyFile(const FileSpec& source, const FileSpec& destination, TransferStatus* status = nullptr);
void CopyDirectory(const FileSpec& source, const FileSpec& destination, TransferStatus* status = nullptr);

FileSpec GetTempDirectory();
std::int64_t GetFreeBytesOnDisk(const std::string& path);
void SetTypeAndCreator(const std::string& path, std::uint32_t type, std::uint32_t creator);

/// Writes a file whole or not at all. The new contents go into a draft beside the file; `Commit` flushes the
/// draft and puts it in the file's place in one step. Without that the draft is deleted, and the file, if
/// there was one, is as it was; the draft of a writer that was killed goes with the next replacement of the
/// file. A link to the file keeps leading to it, and its permissions stay.
///
///     FileUtilities::FileReplacement replacement(project_file);
///     WriteProject(replacement.Draft());
///     replacement.Commit();
class FileReplacement {
public:
    /// Makes the draft, empty. Refuses a file that is write-locked, and anything that is no plain file.
    explicit FileReplacement(const FileSpec& file);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    const FileSpec& Draft() const { return draft_.Spec(); }

    enum class IfExists { Replace, Fail };

    /// The writer's own buffers have to be flushed by now. A draft that has not the expected size is refused
    /// as a disk write error. With `IfExists::Fail`, a file that has appeared since is kept, and the commit
    /// fails as the rename does.
    void Commit(std::optional<std::int64_t> expected_size = std::nullopt,
                IfExists if_exists = IfExists::Replace);

private:
    FileSpec file_;
    HeldDraft draft_;
    bool committed_ = false;
};

/// Hands out the children of a folder, as they were when the walk began, one by one.
class FolderIterator {
public:
    explicit FolderIterator(const FileSpec& folder) : folder_(folder) {}

    std::optional<FileSpec> GetFirstEntry();
    std::optional<FileSpec> GetNextEntry();

private:
    FileSpec folder_;
    std::optional<std::vector<FileSpec>> children_;
    std::size_t next_ = 0;
};

}  // namespace FileUtilities

void DeleteFolderAndContents(const FileSpec& folder);

/// Whether the two lie in the same folder.
inline bool SameRootPath(const FileSpec& a, const FileSpec& b) { return a.RootPath() == b.RootPath(); }

/// The whole file. Throws `std::range_error` for one of 2 GiB or more.
std::vector<std::uint8_t> GetBinaryFileData(const FileSpec& file);

/// Creates the file, or replaces it whole.
void SetBinaryFileData(const FileSpec& file, std::span<const std::uint8_t> data);

/// "clip" gives "clip_1", and "clip_1" gives "clip_2".
std::string IncrementNumberedName(const std::string& name);

/// A name such as "prefix-1234567.extension" that is free in `folder`. The file is not created.
FileSpec MakeUniqueFileSpec(const FileSpec& folder, std::string_view prefix = {},
                            std::string_view extension = {});

/// Copies "clip.mpg" to "clip.mpg.v3", shortening the base name so that the new name has at most 31 bytes.
void MakeVersionedCopy(const std::string& path, std::int16_t version, TransferStatus* status = nullptr);
