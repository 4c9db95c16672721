/*
 * Counts as cancelled from its construction on, and ignores ticks and messages alike.
 */
#pragma once

#include "core/util/tickler.h"

/// A user who has cancelled.
class CancelledTickler : public TickleImplBase {
public:
    CancelledTickler() { SetCancelled(); }
    void Tickle() override {}
    void Tickle(double) override {}
    void Message(const std::u16string&) override {}
};
