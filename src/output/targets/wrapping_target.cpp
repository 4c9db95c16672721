/*
 * Takes ownership of the wrapped target and refuses a null one, so the forwarding methods use
 * `inner_` unchecked.
 */
#include "output/targets/wrapping_target.h"

#include "core/errors/qk_x.h"

WrappingTarget::WrappingTarget(const Image::ImageSink& sink, std::unique_ptr<ImageTarget> inner,
                               DidedStatus* status)
    : ImageTarget(sink, status), inner_(std::move(inner)) {
    if (!inner_) QK_X::ThrowQKErr(QK_X::kAssertionCode);
}
