/*
 * Builds the NAV list of a VOB in three steps. BuildHLIList first puts the highlights on frame
 * boundaries, then makes a record for each VOBU, which MergeHighlights fills with the highlight
 * shown during it. Last, the records are added to a PCIAUList, which stores their times as points
 * of a field grid.
 */
#include "dvd/mux/access_units/pci_au_list.h"

#include "core/errors/mux_messages.h"
#include "dvd/mux/time/frame_span.h"
#include "dvd/plan/pgc_time.h"
#include "dvd/plan/vob_node.h"
#include "dvd/plan/vobu_iterator.h"

AUHighlight PCIAUList::HighlightAt(std::uint32_t index) const {
    const Unit& unit = units_[index];
    return {unit.kind, unit.data, unit.highlight.Start(grid_), unit.highlight.Duration(grid_)};
}

void PCIAUList::AddAU(const PCIAURecord& record) {
    const AUHighlight& highlight = record.highlight;
    Unit unit{.vobu = GridSpan::Add(grid_, record.start, record.duration),
              .kind = highlight.kind,
              .data = highlight.data};
    // Without a highlight its span keeps both ends at point 0, and nothing is added to the grid
    // for it.
    if (highlight.kind != HLIKind::None)
        unit.highlight = GridSpan::Add(grid_, highlight.start, highlight.duration);
    units_.push_back(unit);
    CountAU(kAUSize);
}

void MergeHighlights(std::span<PCIAURecord> vobus, std::span<const HLIRecord> highlights, const CVNode& vob) {
    const auto overflow = [&](const HLIRecord& culprit) {
        return pgc_error(msg::kHLIBufferOverflow, MakePGCTime(vob, culprit.start));
    };

    // Both sequences must be in ascending time order, as they are walked from the back. Take VOBUs
    // starting at 0, 10 and 20 and a highlight from 10 to 25: the last VOBU gets Repeat, the
    // middle one gets New and uses the highlight up, and the first gets none.
    auto pending = highlights.rbegin();
    for (auto vobu = vobus.rbegin(); vobu != vobus.rend(); ++vobu) {
        const auto reaches_vobu = [&](auto highlight) {
            // The comparison is strict, so a highlight that ends just where a VOBU starts does not
            // reach it.
            return highlight != highlights.rend() && highlight->start + highlight->duration > vobu->start;
        };
        if (!reaches_vobu(pending)) continue;
        // In a reverse walk, pending + 1 is the earlier highlight; a VOBU has room for one.
        if (reaches_vobu(pending + 1)) throw overflow(pending[1]);

        const HLIKind kind = pending->start < vobu->start ? HLIKind::Repeat : HLIKind::New;
        vobu->highlight = {kind, pending->data, pending->start, pending->duration};
        if (kind == HLIKind::New) ++pending;
    }
    // A highlight still pending never met the VOBU it starts in.
    if (pending != highlights.rend()) throw overflow(*pending);
}

PCIAUList& BuildNAVList(CVNode& vob, Ticks field_period) { return BuildHLIList(vob, field_period, 0, {}); }

PCIAUList& BuildHLIList(CVNode& vob, Ticks field_period, Ticks video_origin,
                        std::vector<HLIRecord> highlights) {
    for (HLIRecord& highlight : highlights) {
        const FrameSpan frames =
            SnapToFrames(highlight.start, highlight.duration, video_origin, 2 * field_period);
        // An end that was rounded up could reach one field into the VOBU where the next highlight starts.
        const Ticks to_end =
            RoundToNearestMultiple(highlight.start + highlight.duration - frames.start, field_period);
        // The start is replaced only now because to_end needs the unsnapped end. With a field
        // period of 10, a snapped start of 0, a frame span of 40 and an end at 33, the duration
        // becomes 30.
        highlight.start = frames.start;
        highlight.duration = std::clamp(to_end, field_period, frames.duration);
    }

    std::vector<PCIAURecord> records;
    for (const CVobuNode& vobu : VOBUIterator(vob))
        records.push_back({vobu.GetStartTime(), vobu.GetPlayTime()});
    // Merging comes before the list is added, so an overflow leaves the VOB's lists as they were.
    MergeHighlights(records, highlights, vob);

    PCIAUList& list = vob.GetAULists().Add(std::make_unique<PCIAUList>(field_period), 0);
    list.Reserve(static_cast<std::uint32_t>(records.size()));
    for (const PCIAURecord& record : records) list.AddAU(record);
    return list;
}
