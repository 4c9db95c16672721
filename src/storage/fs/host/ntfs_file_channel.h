#pragma once

#include <memory>

#include "platform/file.h"
#include "storage/fs/base/base_file_channel.h"
#include "storage/fs/host/transfer_queue.h"

/// An open file of the host. With `OpenMode::kAsynchronous` a thread of its own runs the transfers that are
/// started, and every other operation on the file waits for them first. Without, they complete at once.
/// With `OpenMode::kUnbuffered` only the last megabytes of what is written in order stay in the system's
/// cache.
class NTFS_FILE_CHANNEL : public BASE_FILE_CHANNEL {
public:
    NTFS_FILE_CHANNEL(platform::File file, std::uint32_t mode, ref_ptr<BASE_DIR_ENTRY> entry);

    StorageResult<std::int64_t> getEof() const override;
    StorageStatus setEof(std::int64_t size) override;
    StorageStatus allocate(std::int64_t size) override;

    StorageResult<std::size_t> read(std::span<std::uint8_t> buffer, TransferOptions) override;
    StorageStatus write(std::span<const std::uint8_t> data, TransferOptions) override;
    StorageStatus startRead(std::span<std::uint8_t> buffer, CompletionRecord& record) override;
    StorageStatus startWrite(std::span<const std::uint8_t> data, CompletionRecord& record) override;

    StorageStatus flush() override;
    StorageStatus purge() override { return flush(); }
    StorageStatus close() override;

    StorageResult<ref_ptr<BASE_DIR_ENTRY>> channelControl() const override { return entry_; }
    StorageResult<std::uint32_t> getChannelState() const override { return getChannelFlag().value ? 1u : 0u; }
    StorageStatus dump(int indent, bool recurse) const override;

private:
    void FinishTransfers() const;
    StorageStatus Start(TransferQueue::Transfer transfer);
    StorageResult<std::size_t> Outcome(const char* operation, platform::Result<std::size_t> transfer) const;
    StorageResult<std::size_t> WriteAt(std::int64_t position, std::span<const std::uint8_t> data) const;

    platform::File file_;
    ref_ptr<BASE_DIR_ENTRY> entry_;
    const bool writes_behind_;
    std::unique_ptr<TransferQueue> queue_;  // Last, so that its transfers end while the file is open.
};
