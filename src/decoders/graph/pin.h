#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decoders/graph/media_type.h"
#include "decoders/graph/reference_time.h"
#include "decoders/graph/status.h"

namespace DirectShow {

class Filter;
class MediaSample;

enum class PinDirection : std::int32_t { Input = 0, Output = 1 };

/// One end of a connection between two filters. An output pin connects to an input pin of another filter
/// with a media type that both take; samples then go from the output to the input by plain calls, on the
/// thread of the filter that streams them.
///
/// A pin belongs to its filter, which creates and destroys it; the connection is broken at both ends when
/// either pin goes. Connections are made and broken while the filters are stopped.
class Pin {
public:
    Pin(Filter& owner, std::u16string name, PinDirection direction);
    Pin(const Pin&) = delete;
    Pin& operator=(const Pin&) = delete;
    virtual ~Pin();

    Filter& GetFilter() const { return owner_; }
    const std::u16string& Name() const { return name_; }
    PinDirection Direction() const { return direction_; }

    /// The peer; null when the pin is free.
    Pin* ConnectedTo() const { return peer_; }
    bool IsConnected() const { return peer_ != nullptr; }
    /// The type of the connection; `kNotConnected` when there is none.
    Status ConnectionMediaType(MediaType& type) const;
    /// The type of the connection, or null.
    const MediaType* CurrentMediaType() const { return peer_ ? &type_ : nullptr; }

    /// The types that the pin offers, best first. A pin that takes many types may offer none.
    virtual std::vector<MediaType> MediaTypes() const { return {}; }
    /// `kOk` when the pin would take `type`, else `kTypeNotAccepted`.
    virtual Status CheckMediaType(const MediaType& type) const = 0;

    /// Connects this output to `receiver` with `type` when it is a whole type, else with the first type
    /// that matches it (any when null) and both pins take: this pin's types first, then the receiver's.
    Status Connect(Pin& receiver, const MediaType* type = nullptr);
    /// Breaks the connection at both ends; `kFalse` when there is none.
    Status Disconnect();

    // Streaming. On an output pin, each passes the call to the peer (`kNotConnected` without one); an input
    // pin answers it.
    Status Deliver(MediaSample& sample);
    Status DeliverEndOfStream();
    Status DeliverNewSegment(ReferenceTime start, ReferenceTime stop, double rate);

    virtual Status Receive(MediaSample& sample);
    virtual Status EndOfStream();
    /// The samples that follow run from `start` to `stop` of the medium.
    virtual Status NewSegment(ReferenceTime start, ReferenceTime stop, double rate);

protected:
    /// Tells each end of a new connection its type; a failure at either end refuses the connection.
    virtual Status CompleteConnect(Pin& peer, const MediaType& type);
    /// Tells each end that its connection has gone.
    virtual void BreakConnect() {}

private:
    Status TryConnect(Pin& receiver, const MediaType& type);

    Filter& owner_;
    const std::u16string name_;
    const PinDirection direction_;
    Pin* peer_ = nullptr;
    MediaType type_;
};

}  // namespace DirectShow
