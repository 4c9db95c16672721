#pragma once

#include <span>

#include "codecs/layer2/frame.h"

namespace layer2 {

/// The polyphase analysis filter bank of one channel, which splits it into 32 subbands of equal width.
class FilterBank {
public:
    static constexpr int kTaps = 512;

    using Windowed = std::array<double, kTaps>;
    using SubbandSamples = std::array<double, kSubbands>;

    /// Takes the channel's next 32 samples, and answers the next sample of every subband.
    SubbandSamples Analyse(std::span<const std::int16_t, kSubbands> pcm) {
        return FilterSubband(WindowSubband(pcm));
    }

private:
    Windowed WindowSubband(std::span<const std::int16_t, kSubbands> pcm);
    static SubbandSamples FilterSubband(const Windowed& windowed);

    std::array<double, kTaps> recent_{};  ///< Newest first; 1 is full scale.
};

}  // namespace layer2
