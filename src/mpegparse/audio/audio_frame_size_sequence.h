#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A frame whose padding is not the predicted one.
struct AudioFrameSizeDeviation {
    std::uint32_t frame_index = 0;
    std::uint32_t phase = 0;  ///< The accumulator at that frame before the deviation, for walking backwards.

    bool operator==(const AudioFrameSizeDeviation&) const = default;
};

class AudioFrameSizeSequence;

/// A place in an `AudioFrameSizeSequence`, which must outlive it.
class AudioFrameSizeCursor {
public:
    /// At the first frame.
    explicit AudioFrameSizeCursor(const AudioFrameSizeSequence& sequence);

    std::uint32_t FrameIndex() const { return frame_index_; }
    std::uint32_t FrameSize() const;

    void Next();
    /// Stays at the first frame.
    void Previous();
    void Advance(std::int64_t frames);

private:
    friend AudioFrameSizeSequence;

    void ApplyDeviation();

    const AudioFrameSizeSequence* sequence_;
    std::size_t next_deviation_ = 0;
    std::uint32_t frame_index_ = 0;
    std::uint32_t accumulator_ = 0;  ///< The fraction of a byte carried so far, over the denominator.
    bool padded_ = true;
};

/// The size of every frame of a constant-rate MPEG audio stream, in little memory. At 44.1 kHz the average
/// frame is no whole number of bytes, and encoders pad some frames by one. That pattern is predicted from the
/// fraction, and only the frames that depart from it are listed.
class AudioFrameSizeSequence {
public:
    /// The average frame has `total` / `denominator` bytes: bytes per second times samples per frame, over
    /// the sampling rate, which must not be 0.
    AudioFrameSizeSequence(std::uint32_t total, std::uint32_t denominator,
                           std::vector<AudioFrameSizeDeviation> deviations = {},
                           std::uint32_t first_frame = 0);
    AudioFrameSizeSequence(const AudioFrameSizeSequence& other);
    AudioFrameSizeSequence& operator=(const AudioFrameSizeSequence&) = delete;

    /// Records the frame at the cursor and moves on. A size that padding cannot explain throws.
    const AudioFrameSizeCursor& AddFrame(std::uint32_t size);

    const std::vector<AudioFrameSizeDeviation>& Deviations() const { return deviations_; }
    AudioFrameSizeCursor& Cursor() { return cursor_; }

private:
    friend AudioFrameSizeCursor;

    std::vector<AudioFrameSizeDeviation> deviations_;
    std::uint32_t denominator_;
    std::uint32_t remainder_;
    std::uint32_t unpadded_size_;
    AudioFrameSizeCursor cursor_;
};
