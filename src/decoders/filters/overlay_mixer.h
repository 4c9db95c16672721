#pragma once

#include "decoders/filters/pass_through_filter.h"
#include "decoders/graph/mixer_facets.h"

namespace DirectShow {

/// Passes decoded video to the renderer behind it; its input pin sets how the picture fits the window.
/// Version 1 and version 2 differ only in their class.
class OverlayMixer : public PassThroughFilter {
public:
    explicit OverlayMixer(int version);

protected:
    Status CheckInputType(const MediaType& type) const override;
    Status Transform(MediaSample& sample) override;

private:
    class MixerInputPin;
};

}  // namespace DirectShow
