#pragma once

#include <cstdint>
#include <functional>

/// The base of the encoders that turn a media file into a stream.
class StreamEncoder {
public:
    /// Told how much of the work is done. Any answer but 0 cancels.
    using ProgressCallback = std::function<std::int32_t(std::uint64_t done, std::uint64_t total)>;

    virtual ~StreamEncoder() = default;

protected:
    /// The client's answer, or 0 when there is no client to tell.
    std::int32_t RelayProgress(std::uint64_t done, std::uint64_t total) const {
        return progress_ ? progress_(done, total) : 0;
    }

    ProgressCallback progress_;
};
