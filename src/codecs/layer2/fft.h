#pragma once

#include <complex>
#include <span>

namespace layer2 {

using Complex = std::complex<double>;

struct SpectralLine {
    double energy = 0;
    /// A point on the unit circle, so that adding phases is a product and needs no trigonometry.
    Complex phase = 1;
};

/// Transforms 1,024 or 256 `values`, which it uses up, and fills `lines` with as many of the lowest lines.
/// Those below half the sample rate have a little energy even in silence.
void MPAFFT(std::span<Complex> values, std::span<SpectralLine> lines);

}  // namespace layer2
