#include "storage/fs/host/ntfs_file_channel.h"

#include "core/errors/trace.h"
#include "storage/fs/base/base_dir_entry.h"
#include "storage/fs/base/dump_writer.h"

namespace {

constexpr std::uint32_t kNoEntryID = 0xFFFFFFFF;

std::unique_ptr<TransferQueue> TryToStartQueue() {
    try {
        return std::make_unique<TransferQueue>();
    } catch (const std::exception&) {
        DebugPrintf("Unable to create bg thread!\n");
        return nullptr;
    }
}

/// Sends each step of the file to the medium as a write completes it, and waits for and forgets the one a
/// window before. The medium then works while the writer does, and gigabytes push nothing out of the cache.
platform::Errno WriteBehind(const platform::File& file, std::int64_t from, std::int64_t to) {
    constexpr std::int64_t kStep = 4 << 20;
    constexpr std::int64_t kWindow = 16 * kStep;
    for (std::int64_t step = from - from % kStep; step + kStep <= to; step += kStep) {
        if (const platform::Errno error = file.StartWriteBack(step, kStep)) return error;
        if (step < kWindow) continue;
        if (const platform::Errno error = file.WriteBack(step - kWindow, kStep)) return error;
        file.DropFromCache(step - kWindow, kStep);
    }
    return 0;
}

}  // namespace

NTFS_FILE_CHANNEL::NTFS_FILE_CHANNEL(platform::File file, std::uint32_t mode, ref_ptr<BASE_DIR_ENTRY> entry)
    : BASE_FILE_CHANNEL(VT_NTFS, entry->getVolume(), kNoEntryID, mode),
      file_(std::move(file)),
      entry_(std::move(entry)),
      writes_behind_(mode & OpenMode::kUnbuffered),
      queue_(mode & OpenMode::kAsynchronous ? TryToStartQueue() : nullptr) {}

void NTFS_FILE_CHANNEL::FinishTransfers() const {
    if (queue_) queue_->WaitUntilEmpty();
}

StorageResult<std::size_t> NTFS_FILE_CHANNEL::Outcome(const char* operation,
                                                      platform::Result<std::size_t> transfer) const {
    return {Last_to_TRQS_Error(transfer.error, operation), transfer.value};
}

StorageResult<std::size_t> NTFS_FILE_CHANNEL::WriteAt(std::int64_t position,
                                                      std::span<const std::uint8_t> data) const {
    platform::Result<std::size_t> written = file_.WriteAt(position, data);
    if (writes_behind_ && !written.error)
        written.error = WriteBehind(file_, position, position + std::ssize(data));
    return Outcome("write", written);
}

StorageResult<std::int64_t> NTFS_FILE_CHANNEL::getEof() const {
    FinishTransfers();
    const auto [error, size] = file_.Size();
    return {Last_to_TRQS_Error(error, "getEof"), size};
}

StorageStatus NTFS_FILE_CHANNEL::setEof(std::int64_t size) {
    FinishTransfers();
    return Last_to_TRQS_Error(file_.Resize(size), "setEof");
}

StorageStatus NTFS_FILE_CHANNEL::allocate(std::int64_t size) {
    if (const StorageStatus status = setEof(size); status || size == 0) return status;
    return Last_to_TRQS_Error(file_.Reserve(size), "allocate");
}

StorageResult<std::size_t> NTFS_FILE_CHANNEL::read(std::span<std::uint8_t> buffer, TransferOptions) {
    FinishTransfers();
    const auto result = Outcome("read", file_.ReadAt(position_, buffer));
    position_ += static_cast<std::int64_t>(result.value);
    return result;
}

StorageStatus NTFS_FILE_CHANNEL::write(std::span<const std::uint8_t> data, TransferOptions) {
    FinishTransfers();
    const StorageStatus status = WriteAt(position_, data).status;
    if (!status) position_ += std::ssize(data);
    return status;
}

StorageStatus NTFS_FILE_CHANNEL::Start(TransferQueue::Transfer transfer) {
    if (queue_) {
        queue_->Add(std::move(transfer));
    } else {
        transfer();
    }
    return StorageErr::kNone;
}

StorageStatus NTFS_FILE_CHANNEL::startRead(std::span<std::uint8_t> buffer, CompletionRecord& record) {
    return Start([this, buffer, &record, position = position_] {
        const auto [status, count] = Outcome("read", file_.ReadAt(position, buffer));
        record.Complete(status, count);
    });
}

StorageStatus NTFS_FILE_CHANNEL::startWrite(std::span<const std::uint8_t> data, CompletionRecord& record) {
    return Start([this, data, &record, position = position_] {
        const auto [status, count] = WriteAt(position, data);
        record.Complete(status, count);
    });
}

StorageStatus NTFS_FILE_CHANNEL::flush() {
    FinishTransfers();
    return Last_to_TRQS_Error(file_.SyncToMedium(), "flush");
}

StorageStatus NTFS_FILE_CHANNEL::close() {
    FinishTransfers();
    return Last_to_TRQS_Error(file_.Close(), "close");
}

StorageStatus NTFS_FILE_CHANNEL::dump(int indent, bool recurse) const {
    if (const StorageStatus status = BASE_FILE_CHANNEL::dump(indent, recurse)) return status;
    const DumpWriter heading(indent, "KHFS_FILE_CHANNEL");
    return StorageErr::kNone;
}
