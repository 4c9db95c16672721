/*
 * Passes progress and decoder events on to the implementation held by the Tickler base, whose kind
 * is checked at each use. Registration lasts from construction to destruction.
 */
#include "preview/players/event_tickler.h"

#include "core/errors/general_messages.h"
#include "core/errors/qk_x.h"

EventTickler::EventTickler() { Register(); }

EventTickler::EventTickler(const Tickler& tickler) : Tickler(tickler) { Register(); }

EventTickler::~EventTickler() { Unregister(); }

// Only the base part changes; the registration stays.
EventTickler& EventTickler::operator=(const Tickler& tickler) {
    Tickler::operator=(tickler);
    return *this;
}

EventTickleImplBase& EventTickler::Impl() const {
    auto* impl = dynamic_cast<EventTickleImplBase*>(GetImpl());
    if (!impl) QK_X::ThrowDVDErr(msg::kNotInitialized);
    return *impl;
}

void EventTickler::Tickle() const { Impl().TicklePreview(); }

void EventTickler::Tickle(double fraction) const {
    // With offset 0.5 and scale 0.25, a fraction of 0.4 is reported as 0.6.
    Impl().TicklePreview(GetOffset() + fraction * GetScale());
}

void EventTickler::HandleEvent(std::uint32_t event, std::uint32_t value) {
    Impl().HandleDecoderEvent(event, value);
}
