#pragma once

#include "storage/fs/base/base_file_channel.h"

/// An open file of a disc. It can be overwritten in place but keeps its size: transfers stop at its end.
class DiscFileChannel : public BASE_FILE_CHANNEL {
public:
    StorageResult<std::int64_t> getEof() const override { return size_; }
    StorageResult<std::size_t> read(std::span<std::uint8_t> buffer, TransferOptions options) override;
    StorageStatus write(std::span<const std::uint8_t> data, TransferOptions options) override;
    StorageStatus close() override { return StorageErr::kNone; }

protected:
    DiscFileChannel(VOLUME_TYPE type, ref_ptr<BASE_VOLUME> volume, std::uint32_t entry_id, std::uint32_t mode,
                    std::int64_t size)
        : BASE_FILE_CHANNEL(type, std::move(volume), entry_id, mode), size_(size) {}

    // The whole of a transfer at the position, which they leave alone.
    virtual StorageStatus ReadHere(std::span<std::uint8_t> buffer, bool raw) = 0;
    virtual StorageStatus WriteHere(std::span<const std::uint8_t> data, bool raw) = 0;

    virtual bool CanWritePastEnd() const { return false; }

private:
    std::size_t CountBeforeEnd(std::size_t wanted) const;

    std::int64_t size_;
};
