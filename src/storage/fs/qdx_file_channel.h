#pragma once

#include <span>

#include "storage/fs/storage_handle.h"

class BASE_FILE_CHANNEL;

/// The handle of an open file, which closes with its last handle. `BASE_FILE_CHANNEL` describes the
/// operations; `FileChannel` is the form that throws.
class QDX_FILE_CHANNEL : public StorageHandle<BASE_FILE_CHANNEL, StorageSubKind::FileChannel> {
public:
    QDX_FILE_CHANNEL() = default;
    explicit QDX_FILE_CHANNEL(ref_ptr<BASE_FILE_CHANNEL> channel) : StorageHandle(std::move(channel)) {}

    StorageResult<std::int64_t> getPos() const;
    StorageResult<std::int64_t> setPos(std::int64_t offset, SeekFrom origin = SeekFrom::Start) const;
    StorageResult<std::int64_t> getEof() const;
    StorageStatus setEof(std::int64_t size) const;
    StorageStatus allocate(std::int64_t size) const;

    StorageResult<std::size_t> read(std::span<std::uint8_t> buffer, TransferOptions options = {}) const;
    StorageStatus write(std::span<const std::uint8_t> data, TransferOptions options = {}) const;

    /// Start a transfer at the position, which stays where it is. Transfers complete in the order in which
    /// they were started. When the start itself fails, the record is not completed.
    StorageStatus startRead(std::span<std::uint8_t> buffer, CompletionRecord& record) const;
    StorageStatus startWrite(std::span<const std::uint8_t> data, CompletionRecord& record) const;

    StorageStatus flush() const;
    StorageStatus purge() const;
    StorageStatus close() const;

    StorageStatus setChannelOption(std::int32_t option) const;
    StorageResult<bool> getChannelOption() const;
    StorageResult<std::uint32_t> getChannelState() const;
    StorageResult<std::uint32_t> getFlags() const;
    std::uint32_t getVolumeFeatures() const;
    bool checkVolumeFeatures(std::uint32_t mask) const { return (getVolumeFeatures() & mask) != 0; }
};
