/*
 * Copies primitives so that no two share a bot-made object: copy and assignment clone it, while a
 * brush's `Clone` leaves it out.
 */
#include "render/items/primitives.h"

namespace DidedSurface {

PiPrimitive::PiPrimitive(const PiPrimitive& other)
    : implementation_(other.implementation_ ? other.implementation_->Clone() : nullptr) {}

PiPrimitive& PiPrimitive::operator=(const PiPrimitive& other) {
    if (this != &other) SetImplementation(other.implementation_ ? other.implementation_->Clone() : nullptr);
    return *this;
}

PiPrimitive::~PiPrimitive() = default;

void PiPrimitive::SetImplementation(std::unique_ptr<PsImplementation> implementation) {
    implementation_ = std::move(implementation);
}

std::unique_ptr<PiBrush> PiBrush::Clone() const {
    auto copy = std::make_unique<PiBrush>(*this);
    // The copy constructor above has just cloned the implementation, and here that clone is
    // dropped.
    copy->SetImplementation(nullptr);
    return copy;
}

std::unique_ptr<PiBrush> PiSolidBrush::Clone() const { return std::make_unique<PiSolidBrush>(color1); }

}  // namespace DidedSurface
