#pragma once

#include <memory>
#include <string>

#include "storage/rtstream/file_rt_stream.h"

class FileSpec;
class QDX_DIR_ENTRY;
class qdx_async_file_rt_stream;
class qdx_file_rt_stream;

/// A file, opened through the storage layer and closed with the stream.
class universal_file_rt_stream : public file_rt_stream {
public:
    // Open flags, to be combined with `|`.
    static constexpr std::uint32_t kWriteAtEnd = 0x01;
    static constexpr std::uint32_t kReadAndWriteAtEnd = 0x02;
    static constexpr std::uint32_t kRead = 0x08;
    static constexpr std::uint32_t kWrite =
        0x10;  ///< Creates a missing file; does not empty one that exists.
    static constexpr std::uint32_t kTruncate = 0x20;

    enum class io_mode { synchronous, asynchronous };

    /// Throws the storage status in the DVD family when the file cannot be opened. `extra_mode` holds further
    /// bits of the storage layer's open mode.
    universal_file_rt_stream(const FileSpec& spec, std::uint32_t flags, io_mode mode = io_mode::synchronous,
                             std::uint32_t extra_mode = 0);
    universal_file_rt_stream(const std::string& path, std::uint32_t flags,
                             io_mode mode = io_mode::synchronous, std::uint32_t extra_mode = 0);
    ~universal_file_rt_stream() override;

    std::int32_t get_status() override;
    access_kind get_access_kind() override;

    // Once the file is closed these move nothing and answer `kUnsupported`, and there is no space.
    std::int32_t set_read_pos(std::int64_t pos) override;
    std::int32_t advance_read_pos(std::int64_t delta) override;
    std::int32_t set_write_pos(std::int64_t pos) override;
    std::int32_t advance_write_pos(std::int64_t delta) override;
    std::int64_t write_space() override;

    transfer read_at(std::int64_t pos, buffer bytes) override;
    transfer write_at(std::int64_t pos, const_buffer bytes) override;
    file_size get_file_size() override;
    std::int32_t set_file_size(std::int64_t size) override;
    std::int32_t get_channel_state() override;

    /// As `set_file_size`, but a disk without the room fails now and not in a later write.
    std::int32_t allocate(std::int64_t size);
    /// For a writer that must know whether closing succeeds.
    std::int32_t close();
    /// Returns once what has been written is on the disk, as it must be before a file replaces another.
    std::int32_t flush_to_disk();
    /// Closes the file and deletes it, waiting up to five seconds while it is in use.
    std::int32_t remove_file();
    /// Does nothing on a volume without finder information.
    std::int32_t set_type_creator(std::uint32_t creator, std::uint32_t type);
    /// The controls of the asynchronous transfers; null for a synchronous stream.
    qdx_async_file_rt_stream* asynchronous();

private:
    void open_file_stream(std::uint32_t flags, io_mode mode, std::uint32_t extra_mode);

    std::unique_ptr<QDX_DIR_ENTRY> entry_;
    std::unique_ptr<qdx_file_rt_stream> file_;  ///< Null once the file is closed.
};
