#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "dvd/mux/access_units/au_list.h"
#include "dvd/mux/access_units/grid_span.h"

class CVNode;

/// The times of one VOBU and the highlight that its NAV pack carries.
struct PCIAURecord {
    Ticks start = 0;
    Ticks duration = 0;
    AUHighlight highlight;
};

/// The NAV stream: one unit, the PCI of a NAV pack, for each VOBU.
class PCIAUList final : public AUList {
public:
    static constexpr std::uint32_t kAUSize = 979;

    explicit PCIAUList(Ticks field_period) : AUList(TrackType::NAV), grid_(field_period) {}

    std::unique_ptr<AUList> Clone() const override { return std::make_unique<PCIAUList>(*this); }
    void Reserve(std::uint32_t count) override { units_.reserve(count); }
    State StateAt(std::uint32_t index) const override { return units_[index].vobu.AsUnit(grid_, kAUSize); }
    AUHighlight HighlightAt(std::uint32_t index) const override;

    void AddAU(const PCIAURecord& record);

private:
    struct Unit {
        GridSpan vobu;
        GridSpan highlight;
        HLIKind kind = HLIKind::None;
        std::uint32_t data = 0;
    };

    TimeGrid grid_;
    std::vector<Unit> units_;
};

/// One unit of a highlight stream.
struct HLIRecord {
    Ticks start = 0;
    Ticks duration = 0;
    std::uint32_t data = 0;
};

/// Gives each VOBU the highlight that is up during it: new where it starts, repeated after that. Throws when
/// two highlights meet in one VOBU or one starts before the first.
void MergeHighlights(std::span<PCIAURecord> vobus, std::span<const HLIRecord> highlights, const CVNode& vob);

/// Adds the NAV list of a VOB without highlights to its access-unit lists.
PCIAUList& BuildNAVList(CVNode& vob, Ticks field_period);

/// Adds the NAV list of a VOB with `highlights`, whose times are put on the frames counted from
/// `video_origin`.
PCIAUList& BuildHLIList(CVNode& vob, Ticks field_period, Ticks video_origin,
                        std::vector<HLIRecord> highlights);
