/*
 * Keeps a filter's pins, state and place in a graph. The base state changes only record the new
 * state and succeed. Pins are owned here and handed out as raw pointers, so removal disconnects a
 * pin but keeps the object.
 */
#include "decoders/graph/filter.h"

#include <algorithm>

#include "decoders/graph/pin.h"

namespace DirectShow {

Filter::Filter(const Guid& class_id) : class_id_(class_id) {}

Filter::~Filter() { RemoveAllPins(); }

std::vector<Pin*> Filter::Pins() const {
    std::vector<Pin*> pins;
    pins.reserve(pins_.size());
    for (const auto& pin : pins_) pins.push_back(pin.get());
    return pins;
}

Pin* Filter::FindPin(std::u16string_view name) const {
    for (const auto& pin : pins_)
        if (pin->Name() == name) return pin.get();
    return nullptr;
}

Status Filter::Stop() {
    SetState(FilterState::Stopped);
    return kOk;
}

Status Filter::Pause() {
    SetState(FilterState::Paused);
    return kOk;
}

Status Filter::Run(ReferenceTime) {
    SetState(FilterState::Running);
    return kOk;
}

Pin& Filter::AddPin(std::unique_ptr<Pin> pin) { return *pins_.emplace_back(std::move(pin)); }

void Filter::RemovePin(const Pin& pin) {
    const auto found =
        std::find_if(pins_.begin(), pins_.end(), [&](const auto& own) { return own.get() == &pin; });
    if (found == pins_.end()) return;
    (*found)->Disconnect();
    // Moved, not destroyed: `pin` may be the caller's reference to this very object, and pointers
    // from an earlier `Pins()` stay valid until `RemoveAllPins`.
    retired_pins_.push_back(std::move(*found));
    pins_.erase(found);
}

void Filter::RemoveAllPins() {
    for (auto& pin : pins_) pin->Disconnect();
    pins_.clear();
    retired_pins_.clear();
}

void Filter::SetGraph(FilterGraph* graph, std::u16string name) {
    graph_ = graph;
    name_ = std::move(name);
    // Called last, so that an override already sees the new graph and name.
    JoinedGraph(graph);
}

}  // namespace DirectShow
