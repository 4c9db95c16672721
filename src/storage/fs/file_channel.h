#pragma once

#include "storage/fs/qdx_file_channel.h"

/// An open file whose failures are thrown, as `QK_X` of the storage family. Copies share the file and its
/// position, and the last one closes it. `FileSpec::OpenFileChannel` makes one.
class FileChannel {
public:
    FileChannel() = default;
    explicit FileChannel(const QDX_FILE_CHANNEL& channel) : channel_(channel) {}

    bool operator==(const FileChannel&) const = default;

    /// The same file, for callers that want statuses.
    const QDX_FILE_CHANNEL& GetChannel() const { return channel_; }

    std::int64_t GetPos() const;
    void SetPos(std::int64_t offset, SeekFrom origin = SeekFrom::Start);
    std::int64_t GetEof() const;
    void SetEof(std::int64_t size);

    /// Returns the count read, which is short only at the end of the file.
    std::size_t Read(std::span<std::uint8_t> buffer, TransferOptions options = {});
    void Write(std::span<const std::uint8_t> data, TransferOptions options = {});

    /// Waits until what was written is on the medium.
    void Flush();
    void Purge();
    void Close();

    void SetChannelOption(std::int32_t option);
    bool GetChannelOption() const;
    std::uint32_t GetFlags() const;
    std::uint32_t GetVolumeFeatures() const { return channel_.getVolumeFeatures(); }
    bool CheckVolumeFeatures(std::uint32_t mask) const { return channel_.checkVolumeFeatures(mask); }

private:
    QDX_FILE_CHANNEL channel_;
};
