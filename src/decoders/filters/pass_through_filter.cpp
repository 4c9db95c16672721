/*
 * Moves samples, stream ends and segments from one input pin to one output pin, with a hook for a
 * derived filter to work on each sample. The pins reach each other through the filter's `input_`
 * and `output_`, so `SetPins` must run before either is used. The output offers and accepts just
 * the type on which the input is connected.
 */
#include "decoders/filters/pass_through_filter.h"

#include "decoders/graph/media_sample.h"

namespace DirectShow {

PassThroughFilter::PassThroughFilter(const Guid& class_id, std::u16string input_name,
                                     std::u16string output_name)
    : Filter(class_id) {
    auto& input = AddPin(std::make_unique<InputPin>(*this, std::move(input_name)));
    auto& output = AddPin(std::make_unique<OutputPin>(*this, std::move(output_name)));
    SetPins(input, output);
}

// Adds no pins: a derived constructor using this one must add them and call `SetPins` itself.
PassThroughFilter::PassThroughFilter(const Guid& class_id) : Filter(class_id) {}

PassThroughFilter::~PassThroughFilter() { RemoveAllPins(); }

void PassThroughFilter::SetPins(Pin& input, Pin& output) {
    input_ = &input;
    output_ = &output;
}

PassThroughFilter::InputPin::InputPin(PassThroughFilter& owner, std::u16string name)
    : Pin(owner, std::move(name), PinDirection::Input), filter_(owner) {}

Status PassThroughFilter::InputPin::CheckMediaType(const MediaType& type) const {
    return filter_.CheckInputType(type);
}

// The sample is worked on in place and then delivered within the same call, so the status from
// downstream goes straight back upstream.
Status PassThroughFilter::InputPin::Receive(MediaSample& sample) {
    if (filter_.GetState() == FilterState::Stopped) return kWrongState;
    const Status status = filter_.Transform(sample);
    // Anything but `kOk` keeps the sample from the output, `kFalse` included, although that is no
    // failure.
    if (status != kOk) return status;
    return filter_.output_->Deliver(sample);
}

Status PassThroughFilter::InputPin::EndOfStream() { return filter_.output_->DeliverEndOfStream(); }

Status PassThroughFilter::InputPin::NewSegment(ReferenceTime start, ReferenceTime stop, double rate) {
    return filter_.output_->DeliverNewSegment(start, stop, rate);
}

void PassThroughFilter::InputPin::BreakConnect() {
    // The output's type was the input's.
    filter_.output_->Disconnect();
}

PassThroughFilter::OutputPin::OutputPin(PassThroughFilter& owner, std::u16string name)
    : Pin(owner, std::move(name), PinDirection::Output), filter_(owner) {}

// With the input unconnected the list is empty, which leaves the output nothing to offer.
std::vector<MediaType> PassThroughFilter::OutputPin::MediaTypes() const {
    if (const auto* type = filter_.input_->CurrentMediaType()) return {*type};
    return {};
}

Status PassThroughFilter::OutputPin::CheckMediaType(const MediaType& type) const {
    const auto* input_type = filter_.input_->CurrentMediaType();
    return input_type && *input_type == type ? kOk : kTypeNotAccepted;
}

}  // namespace DirectShow
