/*
 * Turns a block of complex values into spectral lines of energy and unit phase. The transform
 * works in place and leaves its results in bit-reversed order, so the loop that fills the lines
 * walks the places with a reversed counter instead of sorting them first. Both block sizes share
 * one table of twiddles, built on first use.
 */
#include "codecs/layer2/fft.h"

#include <array>
#include <numbers>

#include "core/errors/encoder_messages.h"
#include "core/errors/qk_x.h"
#include "core/errors/trace.h"

namespace layer2 {
namespace {

constexpr std::size_t kLongSize = 1024;
constexpr std::size_t kShortSize = 256;
constexpr double kEnergyFloor = 0.0005;

using Twiddles = std::array<Complex, kLongSize / 2>;

Twiddles MakeTwiddles() {
    Twiddles twiddles;
    for (std::size_t i = 0; i < twiddles.size(); ++i)
        twiddles[i] = std::polar(1.0, -2 * std::numbers::pi * i / kLongSize);
    return twiddles;
}

/// Radix 2, decimation in frequency: line i ends up at the place that is i with its bits reversed.
void Transform(std::span<Complex> values) {
    static const Twiddles twiddles = MakeTwiddles();

    for (std::size_t half = values.size() / 2; half > 0; half /= 2) {
        // The table is spaced for 1,024 points, so shorter blocks step through it faster: 256
        // values start with half 128 and stride 512 / 128 = 4.
        const std::size_t stride = twiddles.size() / half;
        for (std::size_t block = 0; block < values.size(); block += 2 * half) {
            for (std::size_t i = 0; i < half; ++i) {
                Complex& low = values[block + i];
                Complex& high = values[block + i + half];
                const Complex difference = low - high;
                low += high;
                high = difference * twiddles[i * stride];
            }
        }
    }
}

/// Adds 1 to a number below `size` whose bits are in reverse order.
std::size_t NextReversed(std::size_t place, std::size_t size) {
    std::size_t bit = size / 2;
    for (; place & bit; bit /= 2) place ^= bit;
    return place | bit;
}

SpectralLine ToLine(Complex value, double floor) {
    const double energy = std::norm(value);
    // Even with a floor of 0 this catches silence, which would otherwise be divided by zero below.
    if (energy <= floor) return {.energy = floor};
    return {energy, value / std::sqrt(energy)};
}

}  // namespace

void MPAFFT(std::span<Complex> values, std::span<SpectralLine> lines) {
    const std::size_t size = values.size();
    if (size != kLongSize && size != kShortSize) {
        DebugPrintf("Error: Bad FFT Size in subs\n");
        QK_X::ThrowDVDErr(msg::kBadFFTSizeCode);
    }

    Transform(values);
    for (std::size_t line = 0, place = 0; line < lines.size(); ++line, place = NextReversed(place, size))
        lines[line] = ToLine(values[place], line < size / 2 ? kEnergyFloor : 0);
}

}  // namespace layer2
