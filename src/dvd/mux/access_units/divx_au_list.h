#pragma once

#include <cstdint>
#include <vector>

#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/time/time_grid.h"

class AUListMap;

struct DIVXAURecord {
    Ticks pts = 0;
    Ticks dts = 0;
};

/// Records that accompany every n-th picture and are timed like it.
class DIVXAUList final : public AUList {
public:
    static constexpr std::uint32_t kAUSize = 979;

    explicit DIVXAUList(Ticks field_period) : AUList(TrackType::DIVX), grid_(field_period) {}

    std::unique_ptr<AUList> Clone() const override { return std::make_unique<DIVXAUList>(*this); }
    void Reserve(std::uint32_t count) override { units_.reserve(count); }
    State StateAt(std::uint32_t index) const override;

    void AddAU(const DIVXAURecord& record);

private:
    struct Unit {
        TimeGrid::Index dts = 0;
        TimeGrid::Index pts = 0;
    };

    TimeGrid grid_;
    std::vector<Unit> units_;
};

/// Lists a record for pictures 0, `interval`, twice that and so on. Does nothing without video or an
/// interval.
void BuildDIVXList(AUListMap& lists, std::uint32_t interval);
