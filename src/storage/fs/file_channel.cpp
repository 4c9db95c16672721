#include "storage/fs/file_channel.h"

#include "storage/fs/value_or_throw.h"

std::int64_t FileChannel::GetPos() const { return ValueOrThrow(channel_.getPos()); }

void FileChannel::SetPos(std::int64_t offset, SeekFrom origin) {
    ValueOrThrow(channel_.setPos(offset, origin));
}

std::int64_t FileChannel::GetEof() const { return ValueOrThrow(channel_.getEof()); }

void FileChannel::SetEof(std::int64_t size) { QK_X::ThrowIfStorageError(channel_.setEof(size)); }

std::size_t FileChannel::Read(std::span<std::uint8_t> buffer, TransferOptions options) {
    return ValueOrThrow(channel_.read(buffer, options));
}

void FileChannel::Write(std::span<const std::uint8_t> data, TransferOptions options) {
    QK_X::ThrowIfStorageError(channel_.write(data, options));
}

void FileChannel::Flush() { QK_X::ThrowIfStorageError(channel_.flush()); }

void FileChannel::Purge() { QK_X::ThrowIfStorageError(channel_.purge()); }

void FileChannel::Close() { QK_X::ThrowIfStorageError(channel_.close()); }

void FileChannel::SetChannelOption(std::int32_t option) {
    QK_X::ThrowIfStorageError(channel_.setChannelOption(option));
}

bool FileChannel::GetChannelOption() const { return ValueOrThrow(channel_.getChannelOption()); }

std::uint32_t FileChannel::GetFlags() const { return ValueOrThrow(channel_.getFlags()); }
