#pragma once

#include <span>

#include "storage/fs/base/volume_object.h"

/// One open file, used by one thread at a time. The base keeps the position; the file system adds the
/// transfers.
class BASE_FILE_CHANNEL : public VolumeObject {
public:
    /// The `OpenMode` bits that the file was opened with.
    StorageResult<std::uint32_t> getFlags() const { return AnswerIfValid(flags_); }

    StorageResult<std::int64_t> getPos() const { return AnswerIfValid(position_); }
    /// Answers with the new position, which may lie beyond the end of the file but not before its start.
    StorageResult<std::int64_t> setPos(std::int64_t offset, SeekFrom origin);
    virtual StorageResult<std::int64_t> getEof() const { return NotImplemented("getEof"); }
    /// Cuts or extends the file. The position stays.
    virtual StorageStatus setEof(std::int64_t) { return NotImplemented("setEof"); }
    /// As `setEof`, and takes the space on the medium at once where the volume can.
    virtual StorageStatus allocate(std::int64_t size) { return setEof(size); }

    /// Transfer at the position and advance it. The count read is short only at the end of the file.
    virtual StorageResult<std::size_t> read(std::span<std::uint8_t>, TransferOptions) {
        return NotImplemented("read");
    }
    virtual StorageStatus write(std::span<const std::uint8_t>, TransferOptions) {
        return NotImplemented("write");
    }

    /// Start a transfer at the position, and leave the position alone.
    virtual StorageStatus startRead(std::span<std::uint8_t>, CompletionRecord&) {
        return NotImplemented("read");
    }
    virtual StorageStatus startWrite(std::span<const std::uint8_t>, CompletionRecord&) {
        return NotImplemented("write");
    }

    virtual StorageStatus flush() { return NotImplemented("flush"); }
    virtual StorageStatus purge() { return NotImplemented("purge"); }
    virtual StorageStatus close() { return NotImplemented("close"); }

    /// The entry of the open file; null where the file system does not keep it.
    virtual StorageResult<ref_ptr<BASE_DIR_ENTRY>> channelControl() const { return Validate(); }
    virtual StorageResult<bool> getChannelFlag() const { return AnswerIfValid(true); }
    virtual StorageResult<std::uint32_t> getChannelState() const { return Validate(); }
    virtual StorageStatus setChannelOption(std::int32_t) { return StorageErr::kNone; }
    virtual StorageResult<bool> getChannelOption() const { return false; }

    virtual StorageStatus dump(int indent, bool recurse) const;

protected:
    BASE_FILE_CHANNEL(VOLUME_TYPE type, ref_ptr<BASE_VOLUME> volume, std::uint32_t entry_id,
                      std::uint32_t flags)
        : VolumeObject(type, StorageSubKind::FileChannel, std::move(volume)),
          entry_id_(entry_id),
          flags_(flags) {}

    std::int64_t position_ = 0;  ///< Never negative.

private:
    std::uint32_t entry_id_;
    std::uint32_t flags_;
};
