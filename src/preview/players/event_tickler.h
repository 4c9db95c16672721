#pragma once

#include <cstdint>

#include "core/util/tickler.h"
#include "decoders/factory/event_registry.h"

/// What a host implements to hear of a preview: its progress, and the events of the decoders that play it.
class EventTickleImplBase : public TickleImplBase {
public:
    /// The preview is alive.
    virtual void TicklePreview() = 0;
    /// Progress of the preview's operation, normally from 0 to 1.
    virtual void TicklePreview(double fraction) = 0;
    /// An event of the decoders.
    virtual void HandleDecoderEvent(std::uint32_t event, std::uint32_t value) = 0;
};

/// The tickler of a preview: it reports progress to an `EventTickleImplBase`, and hands it the decoders'
/// events, for which it is registered while it lives. Every use throws "Not Initialized" when its
/// implementation is of another kind, or missing.
class EventTickler : public Tickler, public PIEventHandler {
public:
    EventTickler();
    explicit EventTickler(const Tickler& tickler);
    ~EventTickler() override;

    /// Takes over the range and the implementation of `tickler`.
    EventTickler& operator=(const Tickler& tickler);

    void Tickle() const;
    void Tickle(double fraction) const;
    void HandleEvent(std::uint32_t event, std::uint32_t value) override;

private:
    EventTickleImplBase& Impl() const;
};
