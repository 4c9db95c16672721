/*
 * Passes video samples through untouched and keeps an aspect ratio mode on its input pin for
 * whoever sets or asks for it. Connection and delivery come from the pass-through base; this code
 * supplies the custom input pin, the type check and an empty transform.
 */
#include "decoders/filters/overlay_mixer.h"

#include <atomic>

#include "decoders/graph/format_block.h"
#include "decoders/graph/guids.h"

namespace DirectShow {

class OverlayMixer::MixerInputPin : public PassThroughFilter::InputPin, public IMixerPinConfig {
public:
    explicit MixerInputPin(OverlayMixer& owner) : InputPin(owner, u"Input0") {}

    Status SetAspectRatioMode(AspectRatioMode mode) override {
        // An unlisted value is refused and the earlier mode stays in force.
        if (mode != AspectRatioMode::Stretched && mode != AspectRatioMode::LetterBox &&
            mode != AspectRatioMode::Crop)
            return kInvalidArgument;
        mode_ = mode;
        return kOk;
    }
    Status GetAspectRatioMode(AspectRatioMode& mode) override {
        mode = mode_;
        return kOk;
    }

private:
    // Atomic, so the mode can be set and read from different threads without a lock.
    std::atomic<AspectRatioMode> mode_ = AspectRatioMode::LetterBox;
};

OverlayMixer::OverlayMixer(int version)
    : PassThroughFilter(version == 1 ? Classes::kOverlayMixer : Classes::kOverlayMixer2) {
    // The base constructor used here adds no pins, so both are added and then made known through
    // `SetPins`, on which the base's delivery relies.
    auto& input = AddPin(std::make_unique<MixerInputPin>(*this));
    auto& output = AddPin(std::make_unique<OutputPin>(*this, u"Output"));
    SetPins(input, output);
}

Status OverlayMixer::CheckInputType(const MediaType& type) const {
    // A video type without a bitmap header is refused too.
    return type.majorType == MediaTypes::kVideo && FindBitmapHeader(type) ? kOk : kTypeNotAccepted;
}

Status OverlayMixer::Transform(MediaSample&) { return kOk; }

}  // namespace DirectShow
