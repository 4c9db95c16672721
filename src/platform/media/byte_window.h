#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/media/media_input.h"

namespace platform::media {

/// Reads a medium's fields at positions through a window of its bytes, so that a walk of many small
/// headers close together reads each part of the medium once. A read that fails stops it for good.
class ByteWindow {
public:
    explicit ByteWindow(MediaInput& input, std::size_t width = 4096) : input_(input), width_(width) {}

    /// Fills `out` from `at`; the count is short only at the end of the medium, or once a read has failed.
    std::size_t Read(std::uint64_t at, std::span<std::uint8_t> out);

    bool Stopped() const { return stopped_; }
    void Stop() { stopped_ = true; }

private:
    MediaInput& input_;
    std::size_t width_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t window_at_ = 0;
    bool stopped_ = false;
};

/// The value of a field that a format writes most significant byte first.
inline std::uint64_t BigEndian(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

}  // namespace platform::media
