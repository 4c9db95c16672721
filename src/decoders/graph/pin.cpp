/*
 * Negotiates a media type between an output and an input pin, then passes streaming calls straight
 * to the peer. Both ends hold each other's pointer and a copy of the type, and these are set and
 * cleared together. The defaults at the end serve pins that don't override them.
 */
#include "decoders/graph/pin.h"

#include "decoders/graph/filter.h"
#include "decoders/graph/media_sample.h"

namespace DirectShow {
namespace {

bool IsWholeType(const MediaType* type) {
    return type && !type->majorType.IsNull() && !type->subtype.IsNull() && !type->formatType.IsNull();
}

}  // namespace

Pin::Pin(Filter& owner, std::u16string name, PinDirection direction)
    : owner_(owner), name_(std::move(name)), direction_(direction) {}

// The derived part is gone by now, so this pin's own `BreakConnect` is the empty one here; the
// peer's override still runs.
Pin::~Pin() { Disconnect(); }

Status Pin::ConnectionMediaType(MediaType& type) const {
    if (!peer_) return kNotConnected;
    type = type_;
    return kOk;
}

Status Pin::Connect(Pin& receiver, const MediaType* type) {
    if (direction_ != PinDirection::Output || receiver.direction_ != PinDirection::Input)
        return kInvalidDirection;
    if (&receiver.owner_ == &owner_) return kCannotConnect;
    if (peer_ || receiver.peer_) return kAlreadyConnected;
    if (owner_.GetState() != FilterState::Stopped || receiver.owner_.GetState() != FilterState::Stopped)
        return kNotStopped;

    // A whole type gets one attempt, whose own failure is returned; no offered type is tried in
    // its place.
    if (IsWholeType(type)) return TryConnect(receiver, *type);

    // The output's own types first, then the receiver's, each of them within the partial type asked for.
    for (const auto* offerer : {this, &receiver}) {
        for (const auto& candidate : offerer->MediaTypes()) {
            if (type && !candidate.MatchesPartial(*type)) continue;
            if (Succeeded(TryConnect(receiver, candidate))) return kOk;
        }
    }
    return kNoAcceptableTypes;
}

Status Pin::TryConnect(Pin& receiver, const MediaType& type) {
    if (Failed(receiver.CheckMediaType(type)) || Failed(CheckMediaType(type))) return kTypeNotAccepted;
    // Both ends are joined before either `CompleteConnect`, so that an override already finds its
    // peer and type.
    peer_ = &receiver;
    receiver.peer_ = this;
    type_ = type;
    receiver.type_ = type;
    Status status = CompleteConnect(receiver, type);
    if (Succeeded(status)) status = receiver.CompleteConnect(*this, type);
    if (Failed(status)) {
        // Calls `BreakConnect` at both ends, even at a receiver whose `CompleteConnect` was never
        // reached, so overrides must bear that.
        Disconnect();
        return status;
    }
    return kOk;
}

Status Pin::Disconnect() {
    Pin* peer = peer_;
    if (!peer) return kFalse;
    // Cleared before the notices, so that a `Disconnect` made from within `BreakConnect` finds no
    // peer and returns `kFalse`.
    peer_ = nullptr;
    peer->peer_ = nullptr;
    type_ = {};
    peer->type_ = {};
    BreakConnect();
    peer->BreakConnect();
    return kOk;
}

Status Pin::CompleteConnect(Pin&, const MediaType&) { return kOk; }

Status Pin::Deliver(MediaSample& sample) { return peer_ ? peer_->Receive(sample) : kNotConnected; }

Status Pin::DeliverEndOfStream() { return peer_ ? peer_->EndOfStream() : kNotConnected; }

Status Pin::DeliverNewSegment(ReferenceTime start, ReferenceTime stop, double rate) {
    return peer_ ? peer_->NewSegment(start, stop, rate) : kNotConnected;
}

Status Pin::Receive(MediaSample&) { return kNotImplemented; }

Status Pin::EndOfStream() { return kOk; }

Status Pin::NewSegment(ReferenceTime, ReferenceTime, double) { return kOk; }

}  // namespace DirectShow
