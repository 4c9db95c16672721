#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file.h"

namespace Vidurer {

class IVServiceManager;

/// One elementary stream being written, through a buffer from the host's allocator. A file that is not
/// closed with success is deleted.
class OutputFile {
public:
    /// Replaces whatever file is at `path`. `IsOpen` tells whether that worked.
    OutputFile(std::string path, const IVServiceManager& services);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    bool IsOpen() const { return file_.IsOpen() && buffer_; }
    /// A status of the library; a failure sticks.
    std::uint32_t Write(std::span<const std::uint8_t> bytes);
    /// Overwrites bytes that were written, as a header is once the length is known.
    std::uint32_t WriteAt(std::int64_t position, std::span<const std::uint8_t> bytes);
    std::int64_t GetLength() const { return length_; }
    /// Flushes, waits for the medium and closes; the file stays only when all of that succeeded.
    std::uint32_t Commit();

private:
    std::uint32_t FlushBuffer();

    std::string path_;
    const IVServiceManager& services_;
    platform::File file_;
    std::uint8_t* buffer_ = nullptr;
    std::size_t buffered_ = 0;
    std::int64_t length_ = 0;
    /// Where the medium was last set writing up to.
    std::int64_t written_back_ = 0;
    std::uint32_t status_ = 0;
    bool committed_ = false;
};

}  // namespace Vidurer
