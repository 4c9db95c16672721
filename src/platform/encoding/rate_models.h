#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "platform/encoding/video_encoder.h"

// What the video encoder keeps count of beside the codec's own rate control: the stuffing that holds a
// variable-rate stream at its minimum rate and near its mean, and the decoder's buffer.

namespace platform::encoding {

// The buffer's level when the first picture leaves it.
inline std::int64_t StartBits(const VideoSettings& settings) {
    if (settings.start_bits > 0) return std::min(settings.start_bits, settings.vbv_bits);
    return settings.constant_rate ? settings.vbv_bits * 3 / 4 : settings.vbv_bits;
}

// Keeps a variable-rate stream at its minimum rate or above. A picture that leaves the stream below it is
// followed by zero bytes, the stuffing that may stand before any start code.
class MinimumRate {
public:
    explicit MinimumRate(const VideoSettings& settings) {
        const double fps = static_cast<double>(settings.rate.numerator) / settings.rate.denominator;
        floor_per_picture_ = settings.constant_rate ? 0 : settings.min_rate / fps;
        ceiling_per_picture_ = settings.max_rate / fps;
    }

    /// The zero bytes to follow a coded picture of `bytes`.
    std::size_t StuffingAfter(std::size_t bytes) {
        floor_ += floor_per_picture_;
        coded_ += 8.0 * bytes;
        // Never past a picture's share of the maximum rate, which the buffer regains before the next one.
        const double wanted = std::min(floor_ - coded_, ceiling_per_picture_ - 8.0 * bytes);
        if (wanted < 8) return 0;
        const auto stuffing = static_cast<std::size_t>(wanted / 8);
        coded_ += 8.0 * stuffing;
        return stuffing;
    }

private:
    double floor_per_picture_ = 0;
    double ceiling_per_picture_ = 0;
    double floor_ = 0;  ///< Bits that the minimum rate asks for so far.
    double coded_ = 0;
};

// The decoder's buffer, as the pictures take their bits out of it: it fills between pictures at the rate of
// a constant-rate stream, or at the maximum rate of a variable-rate one, up to its size, and a picture larger
// than what it holds when due leaves it short.
class DecoderBuffer {
public:
    explicit DecoderBuffer(const VideoSettings& settings)
        : size_(static_cast<double>(settings.vbv_bits)),
          per_picture_(static_cast<double>(settings.constant_rate ? settings.mean_rate : settings.max_rate) *
                       settings.rate.denominator / settings.rate.numerator),
          level_(static_cast<double>(StartBits(settings))) {}

    /// The level in bits once the pictures of `sizes`, in bytes, have been taken out and the buffer has
    /// filled for the next, or none when one of them is more than the buffer holds when it is due.
    std::optional<double> After(std::span<const std::size_t> sizes) const {
        double level = level_;
        for (const std::size_t bytes : sizes) {
            level -= 8.0 * static_cast<double>(bytes);
            if (level < 0) return std::nullopt;
            level = std::min(size_, level + per_picture_);
        }
        return level;
    }

    void Take(double level) { level_ = level; }
    double Level() const { return level_; }

private:
    double size_;
    double per_picture_;
    double level_;
};

// Holds a variable-rate stream near its mean, however hard its pictures: the bits so far stay within the
// mean rate over their length, with a margin for the codec's own rate control, which one pass keeps within a
// few per cent over a film, and for a short hard stretch that the maximum rate allows. A constant-rate stream
// is held by its buffer alone.
class MeanRate {
public:
    explicit MeanRate(const VideoSettings& settings)
        : per_picture_(static_cast<double>(settings.mean_rate) * settings.rate.denominator /
                       settings.rate.numerator),
          margin_bits_(settings.constant_rate ? std::numeric_limits<double>::infinity()
                                              : static_cast<double>(std::max<std::int64_t>(
                                                    settings.max_rate - settings.mean_rate, 0)) *
                                                    kHardSeconds) {}

    /// Whether the stream so far and the pictures of `sizes`, in bytes, keep within the mean.
    bool Takes(std::span<const std::size_t> sizes) const {
        double bits = bits_;
        for (const std::size_t bytes : sizes) bits += 8.0 * static_cast<double>(bytes);
        const double mean_bits = per_picture_ * static_cast<double>(pictures_ + sizes.size());
        return bits <= mean_bits * (1 + kRateControlMargin) + margin_bits_;
    }

    void Take(std::span<const std::size_t> sizes) {
        for (const std::size_t bytes : sizes) bits_ += 8.0 * static_cast<double>(bytes);
        pictures_ += sizes.size();
    }

private:
    static constexpr double kRateControlMargin = 0.05;
    static constexpr double kHardSeconds = 10;
    double per_picture_;
    double margin_bits_;
    double bits_ = 0;
    std::size_t pictures_ = 0;
};

}  // namespace platform::encoding
