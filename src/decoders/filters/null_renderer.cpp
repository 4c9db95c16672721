/*
 * Accepts every media type and does nothing with the samples, leaving all else to the renderer
 * base.
 */
#include "decoders/filters/null_renderer.h"

#include "decoders/graph/guids.h"

namespace DirectShow {

NullRenderer::NullRenderer() : RendererFilter(Classes::kNullRenderer, u"In") {}

Status NullRenderer::CheckInputType(const MediaType&) const { return kOk; }

void NullRenderer::Render(MediaSample&) {}

}  // namespace DirectShow
