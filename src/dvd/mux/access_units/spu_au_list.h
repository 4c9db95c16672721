/*
 * Holds subpicture units of varying size, each stored as a span on the field grid plus its byte
 * count. AddAU turns times into grid points, and StateAt turns them back.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/access_units/grid_span.h"

/// One subpicture unit, with its times on the field grid.
struct SPUAURecord {
    std::uint32_t size = 0;
    Ticks pts = 0;
    Ticks duration = 0;
};

/// The units of one subpicture track.
class SPUAUList final : public AUList {
public:
    explicit SPUAUList(Ticks field_period) : AUList(TrackType::SPU), grid_(field_period) {}

    std::unique_ptr<AUList> Clone() const override { return std::make_unique<SPUAUList>(*this); }
    void Reserve(std::uint32_t count) override { units_.reserve(count); }
    State StateAt(std::uint32_t index) const override {
        // AsUnit rounds the start down to a 90 kHz tick but takes the duration from the unrounded
        // span.
        return units_[index].span.AsUnit(grid_, units_[index].size);
    }

    void AddAU(const SPUAURecord& record) {
        units_.push_back({GridSpan::Add(grid_, record.pts, record.duration), record.size});
        // This keeps the count equal to the number of stored units, which cursors rely on to find
        // the end.
        CountAU(record.size);
    }

private:
    struct Unit {
        GridSpan span;
        std::uint32_t size = 0;
    };

    TimeGrid grid_;
    std::vector<Unit> units_;
};
