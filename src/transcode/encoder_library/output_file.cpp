/*
 * Gathers a stream's bytes in a buffer and writes them to the file whenever it fills. The first
 * failed write is kept in the status, and later writes then do nothing but return it. Only a
 * successful Commit lets the file stay; otherwise the destructor deletes it.
 */
#include "transcode/encoder_library/output_file.h"

#include <cstring>

#include "platform/file_system.h"
#include "transcode/encoder_library/service_manager.h"
#include "transcode/encoder_library/status.h"

namespace Vidurer {
namespace {
constexpr std::size_t kBufferSize = 1 << 18;
// The medium is set writing each time this much more has been written, while the encoder goes on, so that
// the sync of `Commit` waits for the last of it only.
constexpr std::int64_t kWriteBackStep = std::int64_t(4) << 20;
}  // namespace

OutputFile::OutputFile(std::string path, const IVServiceManager& services)
    : path_(std::move(path)), services_(services) {
    platform::Remove(path_);
    if (platform::CreateEmptyFile(path_) != 0) return;
    platform::Result<platform::File> opened = platform::File::Open(path_, platform::File::Access::Write);
    if (opened.error != 0) {
        platform::Remove(path_);
        return;
    }
    file_ = std::move(opened.value);
    // If this gives null, IsOpen is false and the writing methods refuse.
    buffer_ = static_cast<std::uint8_t*>(services_.Allocate(kBufferSize));
}

OutputFile::~OutputFile() {
    // Bytes still buffered are dropped, since a file without Commit is deleted anyway.
    if (buffer_) services_.Free(buffer_);
    if (committed_) return;
    file_.Close();
    platform::Remove(path_);
}

std::uint32_t OutputFile::FlushBuffer() {
    if (status_ != kOk || buffered_ == 0) return status_;
    // `length_` already counts the buffered bytes, so they belong that far before it: at length
    // 300,000 with 37,856 buffered, they go to 262,144.
    const platform::Result<std::size_t> written =
        file_.WriteAt(length_ - static_cast<std::int64_t>(buffered_), {buffer_, buffered_});
    if (written.error != 0 || written.value != buffered_) status_ = kIOError;
    buffered_ = 0;
    if (status_ == kOk && length_ - written_back_ >= kWriteBackStep) {
        // Only a head start: the sync of `Commit` finds whatever this does not do, and any failure.
        static_cast<void>(file_.StartWriteBack(written_back_, length_ - written_back_));
        written_back_ = length_;
    }
    return status_;
}

std::uint32_t OutputFile::Write(std::span<const std::uint8_t> bytes) {
    if (!IsOpen()) return kIOError;
    while (!bytes.empty() && status_ == kOk) {
        // Takes what fits: with 262,000 bytes held, 144 of 1,000 go in, the full buffer is
        // flushed, and the next round takes 856.
        const std::size_t part = std::min(bytes.size(), kBufferSize - buffered_);
        std::memcpy(buffer_ + buffered_, bytes.data(), part);
        buffered_ += part;
        length_ += static_cast<std::int64_t>(part);
        bytes = bytes.subspan(part);
        if (buffered_ == kBufferSize) FlushBuffer();
    }
    return status_;
}

std::uint32_t OutputFile::WriteAt(std::int64_t position, std::span<const std::uint8_t> bytes) {
    // Flushed first, or a later flush could put old buffered bytes over the new ones. The length
    // stays as it is, so the range must lie within what was already written.
    if (!IsOpen() || FlushBuffer() != kOk) return kIOError;
    const platform::Result<std::size_t> written = file_.WriteAt(position, bytes);
    if (written.error != 0 || written.value != bytes.size()) status_ = kIOError;
    return status_;
}

std::uint32_t OutputFile::Commit() {
    if (!IsOpen() || FlushBuffer() != kOk) return kIOError;
    // Set as committed only after both succeed, so that a failure of either leaves the file to be
    // deleted.
    if (file_.SyncToMedium() != 0 || file_.Close() != 0) return status_ = kIOError;
    committed_ = true;
    return kOk;
}

}  // namespace Vidurer
