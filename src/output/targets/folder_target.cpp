/*
 * Splits the image stream back into host files. Preparation lists the tree and checks the whole of
 * it, creates the folders and full-size files, then builds a chain of streams that mirrors the
 * image byte for byte: file contents go to their files, everything between them is discarded. The
 * base class copies into that chain without knowing where files begin. Ending the image empties
 * the chain and stamps dates and attributes, while aborting empties it and leaves the files for a
 * separate deletion.
 */
#include "output/targets/folder_target.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/errors/file_error.h"
#include "core/errors/general_messages.h"
#include "core/media/dvd_sectors.h"
#include "core/util/afp_time.h"
#include "core/util/path_strings.h"
#include "output/rtstream/null_rt_stream.h"
#include "storage/files/file_utilities.h"
#include "storage/rtstream/exact_transfer.h"
#include "storage/rtstream/multi_rt_stream.h"
#include "storage/rtstream/sector_rt_stream.h"
#include "storage/rtstream/universal_file_rt_stream.h"

namespace {

using Image::DirEntry;
using File = universal_file_rt_stream;

/// A host file of known size that is open only from its first byte to its last, since a disc can hold more
/// files than a process may have open.
class PassingFile : public file_rt_stream {
public:
    PassingFile(std::string path, std::int64_t size) : path_(std::move(path)), size_(size) {}

    // The first write opens the file and the one that reaches the full size closes it, so the
    // bytes must come in order. With a size of 5,000, a write of 904 bytes at 4,096 ends at 5,000
    // and returns the status of the close.
    transfer write_at(std::int64_t pos, const_buffer bytes) override {
        if (!file_) file_ = OpenHostOutput(FileSpec(path_));
        const transfer written = file_->write_at(pos, bytes);
        if (!written.ok() || pos + std::ssize(bytes) < size_) return written;
        return {written.count, std::exchange(file_, nullptr)->close()};
    }

    file_size get_file_size() override { return {size_}; }
    std::int32_t set_file_size(std::int64_t) override { return kUnsupported; }

private:
    const std::string path_;
    const std::int64_t size_;
    std::unique_ptr<File> file_;
};

/// The stream that takes a file's bytes as the image has them, and how many those are.
struct Piece {
    ref_ptr<rt_stream> stream;
    std::int64_t length = 0;
};

// When the image carries sector headers that are not part of the file, a stripper removes them on
// the way, and the piece grows by one header a sector, since its length counts image bytes: a file
// of three sectors takes three headers more than its raw size.
Piece PieceFor(const DirEntry& file, const std::string& path, bool image_has_headers) {
    const std::int64_t size = file.GetRawSize();
    const auto stream = std::make_shared<PassingFile>(path, size);
    if (!image_has_headers || file.GetNeedsSectorHeader()) return {stream, size};

    constexpr std::array<std::uint8_t, kSectorHeaderSize> kHeader{};
    return {
        std::make_shared<sector_stripper_rt_stream>(stream, kHeader, kSectorSize, rt_stream::const_buffer()),
        size + SectorsFor(size) * kSectorHeaderSize};
}

// An entry called ".." would climb out of the folder, and one with a separator would name a place
// elsewhere, so both are refused, as is an empty name.
std::string PathIn(const std::string& folder, const DirEntry& entry) {
    const std::string name = entry.GetFileName();
    const bool leads_elsewhere = name.empty() || name == "." || name == ".." ||
                                 name.find(kPathSeparator) != name.npos || name.find('\0') != name.npos;
    if (leads_elsewhere) FileError::ThrowFileError(StorageErr::kParameterError, entry.GetPathName());
    return AddTrailingBackslash(folder) + name;
}

// Creating the output truncates it, which would empty the source before it was read.
void RefuseToOverwriteSource(const DirEntry& file, const std::string& path) {
    if (FileSpec(path).IsSameFileAs(FileSpec(file.GetFullPathName()))) {
        throw FileError(StorageErr::kParameterError, "The file would be written over its own source", path);
    }
}

// Files of zero bytes are complete after this, as the chain leaves them out.
void CreateAtFullSize(const DirEntry& entry, const FileSpec& place) {
    File file(place, File::kWrite | File::kTruncate);
    throw_if_stream_failed(file.allocate(entry.GetRawSize()));
    if (place.CheckVolumeFeatures(VolumeFeature::kFinderInfo)) place.SetFinderInfo(entry.GetFinderInfo());
}

// Runs after the last write, which would otherwise change the modified date again. Folders get no
// date, and a hidden root is not hidden on the host.
void Stamp(const DirEntry& entry, const FileSpec& place) {
    if (!place.Exists()) FileError::ThrowWithText(msg::kInternalSoftwareError, place);
    if (entry.GetHidden() && !entry.IsRoot()) place.SetAttributes(EntryAttribute::kHidden);
    if (!entry.GetIsDirectory()) place.SetModifiedDate(static_cast<AFPTime>(entry.GetModifiedDate()));
}

}  // namespace

FolderTarget::FolderTarget(const Image::ImageSink& sink, const FileSpec& folder, const DirEntry& root,
                           DidedStatus* status, std::size_t ring_size)
    : RealTimeTarget(sink, status, ring_size, kHostTransferSize),
      folder_(folder),
      root_(root),
      chain_(std::make_shared<multi_rt_stream>(multi_rt_stream::direction::write)) {
    if (!folder.Valid() || !root.IsValid()) QK_X::ThrowQKErr(QK_X::kAssertionCode);
    attach_output(chain_);
}

void FolderTarget::prepare(const ImageSizes& sizes) {
    RealTimeTarget::prepare(sizes);
    const std::string destination = folder_.FullPath();
    entries_.clear();
    // An unnamed root puts its contents straight into the destination. Listing comes before the
    // first folder is made, so a refused name leaves the disk untouched.
    list(root_, root_.GetFileName().empty() ? destination : PathIn(destination, root_));

    FileUtilities::CreateDirectoryHierarchy(destination);
    for (const HostEntry& item : entries_) {
        ThrowIfCancelling();
        create(item);
    }
    chain_files(sizes);
}

void FolderTarget::end_of_image() {
    RealTimeTarget::end_of_image();
    chain_->clear();
    for (const auto& [entry, path] : entries_) Stamp(entry, FileSpec(path));
}

void FolderTarget::abort() {
    RealTimeTarget::abort();
    chain_->clear();
}

// Goes backwards because a folder is recorded before its contents: for A, then A/b, the file goes
// first and A is empty when its turn comes.
void FolderTarget::delete_output() {
    for (; !created_.empty(); created_.pop_back()) {
        const FileSpec& place = created_.back();
        if (place.Exists() && (place.IsFile() || place.GetChildren().empty())) place.Delete();
    }
}

void FolderTarget::list(const DirEntry& entry, const std::string& path) {
    entries_.push_back({entry, path});
    if (!entry.GetIsDirectory()) return RefuseToOverwriteSource(entry, path);
    for (const DirEntry& child : entry.FindDirEntryArray()) list(child, PathIn(path, child));
}

// Places are recorded before they are made, so a creation that fails halfway can still be deleted.
// A folder that already exists is not recorded, but a file is, since its old contents are lost.
void FolderTarget::create(const HostEntry& item) {
    const FileSpec place(item.path);
    if (!item.entry.GetIsDirectory()) {
        created_.push_back(place);
        return CreateAtFullSize(item.entry, place);
    }
    if (!place.Exists()) created_.push_back(place);
    FileUtilities::CreateDirectory(item.path);
}

/// Makes the chain as long as the image, so that the mover can copy into it without knowing of files.
void FolderTarget::chain_files(const ImageSizes& sizes) {
    std::vector<std::pair<std::int64_t, const HostEntry*>> files;
    for (const HostEntry& item : entries_) {
        if (item.entry.GetIsDirectory() || item.entry.GetRawSize() == 0) continue;
        // The product is taken in 64 bits: sector 2,000,000 of 2,048 bytes starts at
        // 4,096,000,000, past the signed 32-bit range.
        files.emplace_back(std::int64_t{item.entry.GetExtent()} * sizes.sector, &item);
    }
    // The chain only grows at its end, so the files must be added in image order, which need not
    // be the tree's.
    std::ranges::sort(files);

    const auto discard = std::make_shared<null_rt_stream>();
    // Fills the gap up to `pos`: a chain of 5,000 bytes whose next file starts at 6,144 gets 1,144
    // discarded bytes.
    const auto discard_up_to = [&](std::int64_t pos) {
        throw_if_stream_failed(chain_->append(discard, chain_->total_length(), pos));
    };
    chain_->clear();
    for (const auto& [start, file] : files) {
        discard_up_to(start);
        const Piece piece = PieceFor(file->entry, file->path, sizes.sector == kSectorSizeWithHeader);
        throw_if_stream_failed(chain_->append(piece.stream, 0, piece.length));
    }
    discard_up_to(sizes.total);
}
