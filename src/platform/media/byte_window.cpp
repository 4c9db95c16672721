/*
 * Serves small reads from one buffered stretch of the input, refilling it from the asked position
 * whenever a request does not lie wholly inside.
 */
#include "platform/media/byte_window.h"

#include <algorithm>

namespace platform::media {

std::size_t ByteWindow::Read(std::uint64_t at, std::span<std::uint8_t> out) {
    if (stopped_) return 0;
    if (at < window_at_ || at + out.size() > window_at_ + window_.size()) {
        window_.resize(std::max(width_, out.size()));
        const Result<std::size_t> read = input_.ReadAt(static_cast<std::int64_t>(at), window_);
        window_at_ = at;
        window_.resize(read.error == 0 ? read.value : 0);
        if (read.error != 0) stopped_ = true;
    }
    // After a refill that got 10 bytes for 16 asked, this gives 10; a failed refill leaves the
    // window empty, so 0.
    const std::size_t count = std::min<std::uint64_t>(out.size(), window_at_ + window_.size() - at);
    std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(at - window_at_), count, out.begin());
    return count;
}

}  // namespace platform::media
