/*
 * Copies a file, with its resource part where both volumes have such parts, or a whole folder
 * tree. Each public function makes a `Copier` for the one call, and `CopyFolder` calls itself for
 * subfolders and `CopyFile` for files, all sharing one buffer and one optional `TransferStatus`.
 * Failures and cancels leave as exceptions, and nothing here takes back what was copied before
 * them.
 */
#include "storage/files/file_copy.h"

#include <memory>
#include <span>

#include "core/util/unicode.h"
#include "storage/files/file_spec.h"
#include "storage/files/folder_trail.h"
#include "storage/files/transfer_status.h"
#include "storage/fs/qdx_file_channel.h"
#include "storage/fs/value_or_throw.h"

using namespace StorageErr;

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kLongestMessage = 80;  // characters

/// What becomes of a file that is at the destination already. Deleting it first keeps a copy from writing
/// through a link, or from failing on a read-only file.
enum class OldFile { Overwrite, Delete };

bool BothHave(std::uint32_t feature, const FileSpec& source, const FileSpec& destination) {
    return source.CheckVolumeFeatures(feature) && destination.CheckVolumeFeatures(feature);
}

/// Whether `place` is, or would be, `folder` or something in it, by way of whatever links.
bool LiesWithin(const FileSpec& place, const FileSpec& folder) {
    if (!place.Valid()) return false;
    if (place.IsSameFileAs(folder)) return true;
    if (place.CheckVolumeFeatures(VolumeFeature::kAliases) && place.Exists() && place.IsAlias()) {
        return LiesWithin(place.ResolveAlias(), folder);
    }
    // Climbing by parents also works for a place that does not exist yet: for `/a/b/c` against
    // `/a`, it tries `c`, then `b`, then finds `a`.
    return !place.IsRoot() && LiesWithin(place.Parent(), folder);
}

void MakeEmptyFile(const FileSpec& file, std::int64_t room_needed, OldFile old_file) {
    const std::int64_t old_size = file.Exists() ? file.FileSize() : 0;
    // The old file's bytes count as room because they are given up before the copy is written: 300
    // free and 200 old are enough for 450. Checking first means that a full disk does not cost the
    // old file.
    if (file.GetFreeBytesOnDisk() + old_size < room_needed) FileError::ThrowFileError(kNoRoomOnDisk, file);

    if (old_file == OldFile::Delete) file.Delete();
    if (file.Exists()) {
        // Emptied, so that a longer old file leaves no tail behind the new data.
        file.SetFileSize(0);
    } else {
        file.CreateFile();
    }
}

class Copier {
public:
    explicit Copier(TransferStatus* status) : status_(status) {}

    void CopyFile(const FileSpec& source, const FileSpec& destination, OldFile old_file);
    void CopyFolder(const FolderTrail& source, const FileSpec& destination, const FileSpec& top_destination);

private:
    void CopyFileData(const FileSpec& source, const QDX_FILE_CHANNEL& input, const FileSpec& destination,
                      std::uint32_t part);
    void Announce(const FileSpec& source, std::int64_t size);
    void Advance(std::size_t bytes);

    // May be null; the copy then reports no progress and cannot be cancelled through it.
    TransferStatus* status_;
    std::unique_ptr<std::uint8_t[]> buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
};

QDX_FILE_CHANNEL Open(const FileSpec& file, std::uint32_t mode) {
    return ValueOrThrow(file.GetDirEntry().open(mode), file);
}

void Copier::Announce(const FileSpec& source, std::int64_t size) {
    if (!status_) return;
    // A total or message that is already set stands, so in a folder copy the single files do not
    // replace the total of the whole tree.
    if (status_->GetTotalSize() == 0) status_->SetTotalSize(size);
    if (status_->GetStatusMessage().empty()) {
        status_->SetStatusMessage(
            unicode::ConvertByteToWide(unicode::FirstCharacters(source.FullPath(), kLongestMessage)));
    }
}

void Copier::Advance(std::size_t bytes) {
    if (!status_) return;
    status_->SetCurrentPosition(status_->GetCurrentPosition() + static_cast<std::int64_t>(bytes));
    status_->ThrowIfCancelling();
}

void Copier::CopyFileData(const FileSpec& source, const QDX_FILE_CHANNEL& input, const FileSpec& destination,
                          std::uint32_t part) {
    const QDX_FILE_CHANNEL output = Open(destination, OpenMode::kWrite | part);
    const std::span buffer(buffer_.get(), kBufferSize);
    std::size_t count = 0;
    do {
        count = ValueOrThrow(input.read(buffer), source);
        // Counted before the write, so a cancel is noticed without writing the piece just read.
        Advance(count);
        ThrowIfFailed(output.write(buffer.first(count)), destination);
    } while (count == buffer.size());
    ThrowIfFailed(output.close(), destination);
}

void Copier::CopyFile(const FileSpec& source, const FileSpec& destination, OldFile old_file) {
    const std::int64_t resource_size =
        BothHave(VolumeFeature::kResourceParts, source, destination) ? source.ResourceSize() : 0;
    const std::int64_t size = source.FileSize() + resource_size;
    // Has to come before `MakeEmptyFile`, which would empty or delete the source itself.
    if (source.IsSameFileAs(destination)) return;
    Announce(source, size);

    // A source that cannot be read must not cost the old destination.
    const QDX_FILE_CHANNEL data = Open(source, OpenMode::kRead | OpenMode::kDataPart);
    MakeEmptyFile(destination, size, old_file);
    CopyFileData(source, data, destination, OpenMode::kDataPart);
    if (resource_size != 0) {
        CopyFileData(source, Open(source, OpenMode::kRead | OpenMode::kResourcePart), destination,
                     OpenMode::kResourcePart);
    }

    if (destination.CheckVolumeFeatures(VolumeFeature::kCopiesKeepInfo)) {
        destination.CopyInfoFrom(source);
        // The source's read-only attribute may have come along with its information; the copy is
        // to stay writable.
        destination.SetAttributes(destination.Attributes() & ~EntryAttribute::kReadOnly);
    }
}

void Copier::CopyFolder(const FolderTrail& source, const FileSpec& destination,
                        const FileSpec& top_destination) {
    // Listed before the destination is made, so that a new folder cannot turn up among the
    // children.
    const std::vector<FileSpec> children = source.folder.GetChildren();
    if (!destination.IsDirectory()) destination.CreateDirectory();

    for (const FileSpec& child : children) {
        const FileSpec copy = destination.Lookup(child.LeafName());
        if (child.IsFile()) {
            if (child.Exists()) CopyFile(child, copy, OldFile::Delete);  // A link may lead nowhere.
        } else if (!source.Passes(child) && !child.IsSameFileAs(top_destination)) {
            CopyFolder({child, &source}, copy, top_destination);
        }
    }
}

}  // namespace

void CopyFileAndInfo(const FileSpec& source, const FileSpec& destination, TransferStatus* status) {
    Copier(status).CopyFile(source, destination, OldFile::Overwrite);
}

void CopyFolderTree(const FileSpec& source, const FileSpec& destination, TransferStatus* status) {
    if (source.IsFile()) return CopyFileAndInfo(source, destination, status);
    if (source.IsSameFileAs(destination)) return;
    // The same folder has already returned quietly, so this refuses only a destination further
    // inside, where the copy would become part of its own source.
    if (LiesWithin(destination, source)) FileError::ThrowFileError(kParameterError, destination);

    if (status && status->GetTotalSize() == 0) status->SetTotalSize(source.GetDirectorySize(true));
    Copier(status).CopyFolder({source}, destination, destination);
}
