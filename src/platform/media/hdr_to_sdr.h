#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace platform::media {

/// The transfers of high dynamic range, whose light a disc's standard range cannot hold as it is coded.
enum class HdrTransfer : std::int32_t {
    /// Hybrid log-gamma (ARIB STD-B67): relative scene light, shown through the system gamma of its display.
    Hlg,
    /// Perceptual quantisation (SMPTE ST 2084): absolute light, up to 10,000 cd/m².
    Pq,
};

/// The transfer of high dynamic range that FFmpeg's number `transfer` names; none for any other.
std::optional<HdrTransfer> HdrTransferOf(int transfer);

/// What a picture of high dynamic range is coded as, in FFmpeg's numbers where it has them.
struct HdrSource {
    HdrTransfer transfer = HdrTransfer::Hlg;
    int space = 0;      ///< The colour matrix.
    int primaries = 0;  ///< Of its colours.
    bool full_range = false;
    /// Of the coded samples, which come to the conversion scaled to 16 bits.
    int bits = 10;
    /// cd/m² of the brightest light that the stream says its pictures hold; 0 when it says nothing.
    double peak = 0.0;
};

/// Turns the colours of a picture of high dynamic range into the standard range of a disc, as a display
/// shows them: to the light that the source's transfer gives, the light above standard white tone-mapped
/// beneath it, BT.709's primaries, and BT.1886's gamma, which a disc's standard range is shown through.
/// The source is 4:4:4 Y'CbCr of 16 bits a sample; the result is full-range R'G'B', 16 bits a sample.
class HdrToSdr {
public:
    explicit HdrToSdr(const HdrSource& source);

    /// Converts `width` pixels: `ycbcr` are rows of luma, blue and red difference; `gbr` are rows of green,
    /// blue and red, in the order of FFmpeg's planar RGB.
    void ConvertRow(const std::array<const std::uint16_t*, 3>& ycbcr,
                    const std::array<std::uint16_t*, 3>& gbr, int width) const;

private:
    HdrTransfer transfer_;
    // A sample is value × scale + offset: luma from 0 to 1 and the differences from -0.5 to 0.5.
    float luma_scale_ = 0;
    float luma_offset_ = 0;
    float difference_scale_ = 0;
    float difference_offset_ = 0;
    // R'G'B' of Y'CbCr: red of red difference, green of blue and of red difference, blue of blue difference.
    float red_of_cr_ = 0;
    float green_of_cb_ = 0;
    float green_of_cr_ = 0;
    float blue_of_cb_ = 0;
    /// BT.709's linear red, green and blue of the source's, by rows.
    std::array<std::array<float, 3>, 3> to_709_{};
    /// Of light relative to standard white, the brightest of a pixel's channels: above the knee it rolls off
    /// under white, up to the stream's peak, and any beyond that into what the peak leaves.
    struct RollOff {
        RollOff() = default;
        /// Up to `brightest`, under `room` less than white.
        RollOff(double brightest, double room);
        float operator()(float light) const;

        /// Light up to here keeps its level; with no peak above white, that is all light.
        float knee = 1;
        float peak = 1;
        float rate = 0;
        float scale = 0;
        float top = 1;
        float beyond_scale = 0;
    };
    RollOff roll_off_;
};

}  // namespace platform::media
