#include "storage/fs/qdx_file_channel.h"

#include "storage/fs/base/base_file_channel.h"

StorageResult<std::int64_t> QDX_FILE_CHANNEL::getPos() const { return Forward(&BASE_FILE_CHANNEL::getPos); }

StorageResult<std::int64_t> QDX_FILE_CHANNEL::setPos(std::int64_t offset, SeekFrom origin) const {
    return Forward(&BASE_FILE_CHANNEL::setPos, offset, origin);
}

StorageResult<std::int64_t> QDX_FILE_CHANNEL::getEof() const { return Forward(&BASE_FILE_CHANNEL::getEof); }

StorageStatus QDX_FILE_CHANNEL::setEof(std::int64_t size) const {
    return Forward(&BASE_FILE_CHANNEL::setEof, size);
}

StorageStatus QDX_FILE_CHANNEL::allocate(std::int64_t size) const {
    return Forward(&BASE_FILE_CHANNEL::allocate, size);
}

StorageResult<std::size_t> QDX_FILE_CHANNEL::read(std::span<std::uint8_t> buffer,
                                                  TransferOptions options) const {
    return Forward(&BASE_FILE_CHANNEL::read, buffer, options);
}

StorageStatus QDX_FILE_CHANNEL::write(std::span<const std::uint8_t> data, TransferOptions options) const {
    return Forward(&BASE_FILE_CHANNEL::write, data, options);
}

StorageStatus QDX_FILE_CHANNEL::startRead(std::span<std::uint8_t> buffer, CompletionRecord& record) const {
    return Forward(&BASE_FILE_CHANNEL::startRead, buffer, record);
}

StorageStatus QDX_FILE_CHANNEL::startWrite(std::span<const std::uint8_t> data,
                                           CompletionRecord& record) const {
    return Forward(&BASE_FILE_CHANNEL::startWrite, data, record);
}

StorageStatus QDX_FILE_CHANNEL::flush() const { return Forward(&BASE_FILE_CHANNEL::flush); }

StorageStatus QDX_FILE_CHANNEL::purge() const { return Forward(&BASE_FILE_CHANNEL::purge); }

StorageStatus QDX_FILE_CHANNEL::close() const { return Forward(&BASE_FILE_CHANNEL::close); }

StorageStatus QDX_FILE_CHANNEL::setChannelOption(std::int32_t option) const {
    return Forward(&BASE_FILE_CHANNEL::setChannelOption, option);
}

StorageResult<bool> QDX_FILE_CHANNEL::getChannelOption() const {
    return Forward(&BASE_FILE_CHANNEL::getChannelOption);
}

StorageResult<std::uint32_t> QDX_FILE_CHANNEL::getChannelState() const {
    return Forward(&BASE_FILE_CHANNEL::getChannelState);
}

StorageResult<std::uint32_t> QDX_FILE_CHANNEL::getFlags() const {
    return Forward(&BASE_FILE_CHANNEL::getFlags);
}

std::uint32_t QDX_FILE_CHANNEL::getVolumeFeatures() const { return get() ? get()->getVolumeFeatures() : 0; }
