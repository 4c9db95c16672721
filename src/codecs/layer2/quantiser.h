#pragma once

#include "codecs/layer2/frame.h"

// Scaling and quantising the samples of one band.
namespace layer2 {

/// Gives each part the smallest scale factor that covers its samples. A higher index is a smaller factor.
void CalcScaleFactors(Band& band);

/// Lets parts whose scale factors are close share the larger, so that fewer have to be sent.
void ChooseScfsi(Band& band);

/// Turns the samples into the codes of the band's allocation. A sample beyond its scale factor is clipped.
void QuantiseSamples(Band& band);

}  // namespace layer2
