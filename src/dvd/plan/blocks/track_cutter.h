#pragma once

#include <functional>
#include <span>

#include "dvd/plan/blocks/block_plan_collection.h"

class TrackEditor;

/// A cell, and when it starts in its program chain.
struct TimedCell {
    Ticks start = 0;
    CellPlan* plan = nullptr;
};

/// Cuts the segments of a track at the boundaries of its program chain's `cells`, and files each piece in its
/// cell. Pieces are whole fields, or whole audio frames. `on_piece` is called after each.
/// Throws for a stream class that a DVD cannot carry.
void CutTrackIntoCells(const TrackEditor& track, std::span<const TimedCell> cells, Ticks field_period,
                       const std::function<void()>& on_piece);
