#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/result.h"

namespace platform::media {

/// The bytes of one medium, read at positions. It is all that the demuxer and the still reader see of a
/// medium, so a file never names another to be opened. Calls come from one thread at a time.
class MediaInput {
public:
    virtual ~MediaInput() = default;

    /// Fills `buffer` from `position`; the count is short only at the end of the medium, and 0 beyond it.
    virtual Result<std::size_t> ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) = 0;

    /// The medium's length in bytes, or -1 while it is not known.
    virtual std::int64_t Size() = 0;
};

/// A file opened for reading; the error is the system's.
Result<std::unique_ptr<MediaInput>> OpenMediaFile(const std::string& path);

/// Bytes in memory, which the input borrows.
std::unique_ptr<MediaInput> MediaInputOverBytes(std::span<const std::uint8_t> bytes);

}  // namespace platform::media
