/*
 * Predicts the size of each frame by carrying the fraction of a byte from frame to frame, and
 * stores only the frames that break the prediction. A cursor can walk the sizes in both
 * directions, and AddFrame moves the sequence's own cursor as it records. At 128 kbit/s, 44.1 kHz
 * and 1152 samples a frame, 18432000 / 44100 gives 417 bytes and a remainder of 42300, so the
 * first sizes are 418, 417 and 418.
 */
#include "mpegparse/audio/audio_frame_size_sequence.h"

#include <stdexcept>
#include <utility>

namespace {

[[noreturn]] void ThrowBadFrameSize() { throw std::runtime_error("Bad MPEG audio frame size."); }

std::uint32_t CheckedDenominator(std::uint32_t denominator) {
    if (denominator == 0) ThrowBadFrameSize();
    return denominator;
}

}  // namespace

AudioFrameSizeCursor::AudioFrameSizeCursor(const AudioFrameSizeSequence& sequence) : sequence_(&sequence) {
    ApplyDeviation();
}

std::uint32_t AudioFrameSizeCursor::FrameSize() const { return sequence_->unpadded_size_ + padded_; }

void AudioFrameSizeCursor::Next() {
    ++frame_index_;
    accumulator_ += sequence_->remainder_;
    padded_ = accumulator_ >= sequence_->denominator_;
    if (padded_) accumulator_ -= sequence_->denominator_;
    ApplyDeviation();
}

void AudioFrameSizeCursor::Previous() {
    if (frame_index_ == 0) return;
    const auto& deviations = sequence_->deviations_;
    const auto last_deviation_is_here = [&] {
        return next_deviation_ > 0 && deviations[next_deviation_ - 1].frame_index == frame_index_;
    };

    if (last_deviation_is_here()) accumulator_ = deviations[--next_deviation_].phase;
    // Undoes the addition made by Next, modulo the denominator: 40500 is below 42300, so 40500 +
    // 44100 - 42300 gives back 42300.
    if (accumulator_ < sequence_->remainder_) accumulator_ += sequence_->denominator_;
    accumulator_ -= sequence_->remainder_;
    --frame_index_;

    // A padded frame leaves less than the remainder behind, except where there is no remainder at all.
    const bool starts_afresh = frame_index_ == 0 || last_deviation_is_here();
    padded_ = accumulator_ < sequence_->remainder_ || (starts_afresh && accumulator_ == 0);
}

void AudioFrameSizeCursor::Advance(std::int64_t frames) {
    for (; frames > 0; --frames) Next();
    for (; frames < 0 && frame_index_ > 0; ++frames) Previous();
}

void AudioFrameSizeCursor::ApplyDeviation() {
    const auto& deviations = sequence_->deviations_;
    if (next_deviation_ == deviations.size() || deviations[next_deviation_].frame_index != frame_index_)
        return;
    ++next_deviation_;
    padded_ = !padded_;
    // Restarts the phase to fit the size found. After a padded frame the fraction is empty; after
    // an unpadded one it is all but full, so any remainder makes the next frame a padded one.
    accumulator_ = padded_ ? 0 : sequence_->denominator_ - 1;
}

// The order in which the members are declared matters: the denominator is checked before it
// divides, and cursor_ comes last because its constructor already reads the deviations.
AudioFrameSizeSequence::AudioFrameSizeSequence(std::uint32_t total, std::uint32_t denominator,
                                               std::vector<AudioFrameSizeDeviation> deviations,
                                               std::uint32_t first_frame)
    : deviations_(std::move(deviations)),
      denominator_(CheckedDenominator(denominator)),
      remainder_(total % denominator_),
      unpadded_size_(total / denominator_),
      cursor_(*this) {
    cursor_.Advance(first_frame);
}

AudioFrameSizeSequence::AudioFrameSizeSequence(const AudioFrameSizeSequence& other)
    : deviations_(other.deviations_),
      denominator_(other.denominator_),
      remainder_(other.remainder_),
      unpadded_size_(other.unpadded_size_),
      cursor_(other.cursor_) {
    // The copied cursor still points to the other sequence.
    cursor_.sequence_ = this;
}

const AudioFrameSizeCursor& AudioFrameSizeSequence::AddFrame(std::uint32_t size) {
    if (size != unpadded_size_ && size != unpadded_size_ + 1) ThrowBadFrameSize();
    if (size != cursor_.FrameSize()) {
        // Listed first, as ApplyDeviation looks it up there. The accumulator is saved before it is
        // restarted, so that Previous can restore it.
        deviations_.push_back({cursor_.frame_index_, cursor_.accumulator_});
        cursor_.ApplyDeviation();
    }
    cursor_.Next();
    return cursor_;
}
