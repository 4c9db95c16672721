#pragma once

#include "decoders/graph/renderer_filter.h"

namespace DirectShow {

/// Takes a stream of any type and discards it, on the stream's time.
class NullRenderer : public RendererFilter {
public:
    NullRenderer();

protected:
    Status CheckInputType(const MediaType& type) const override;
    void Render(MediaSample& sample) override;
};

}  // namespace DirectShow
