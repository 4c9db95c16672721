/*
 * Turns the planned layout of a VOB set into the lookup tables of an information file. The two
 * address tables come from a walk down the plan, from blocks through VOBs and cells to VOBUs. The
 * time maps come from the title program chains, with their time intervals read from the project
 * and written back to it once settled.
 */
#include "dvd/navigation/info/address_builders.h"

#include <algorithm>

#include "dvd/navigation/info/cell_address_enumerator.h"
#include "dvd/navigation/info/time_map_filler.h"
#include "dvd/plan/video_node.h"
#include "model/project/root/zr_editor.h"
#include "sessions/pgc_stream_info.h"

namespace {

constexpr std::uint32_t kLongestTimeUnit = decltype(TimeMapHeader::time_unit)::kMax;

// Raises the interval second by second until the play time needs no more than kMaxEntries entries:
// an interval of 4 with a play time of 10 * kMaxEntries ends at 10, if kLongestTimeUnit allows it.
// An interval of 0 is returned before it can become a divisor.
std::uint32_t ChooseTimeUnit(const PGCEditor& pgc) {
    std::uint32_t seconds = pgc.GetTimeInterval();
    if (seconds == 0) return 0;

    const double play_time = PGCStreamInfo::CalcPGCPlayTime(pgc);
    while (seconds < kLongestTimeUnit && play_time / seconds > TimeMapFiller::kMaxEntries) ++seconds;
    pgc.SetTimeInterval(seconds);
    // An interval that was past the limit from the start skips the loop, so the value is cut here
    // to fit the header field.
    return std::min(seconds, kLongestTimeUnit);
}

void FillTimeMap(VTS_TMAP& map, const PGCNode& node, VideoType video_type) {
    TimeMapFiller filler(map);
    filler.Begin(node.GetPlayTime(), video_type);
    for (const PGNode& program : node.GetPGNodes()) {
        for (const CCellNode* cell : program.ListPlayedCells()) filler.Fill(*cell);
    }
    filler.End();
}

}  // namespace

C_ADT BuildCellAddresses(const CVOBSNode& vobs) {
    C_ADT table;
    table.header.VOB_Ns = vobs.GetVNodeCount();
    for (const CBlockNode& block : vobs.GetBlockNodes()) {
        std::ranges::copy(CellAddressEnumerator::Enumerate(block), std::back_inserter(table.entries));
    }
    return table;
}

VOBU_ADMAP BuildVOBUAddresses(const CVOBSNode& vobs) {
    VOBU_ADMAP map;
    map.entries.reserve(vobs.GetVOBUCount());
    for (const CBlockNode& block : vobs.GetBlockNodes()) {
        const auto block_start = std::ssize(map.entries);
        for (const CVNode& vob : block.GetVNodes()) {
            for (const CCellNode& cell : vob.GetCells()) {
                for (const CVobuNode& vobu : cell.GetVOBUs()) map.entries.emplace_back(vobu.GetLBN());
            }
        }
        // The VOBs of an interleaved block take turns on the disc, so the walk VOB by VOB leaves
        // their sectors out of order. Only the entries added since block_start are sorted.
        if (block.IsInterleaved()) {
            std::ranges::sort(map.entries.begin() + block_start, map.entries.end(), {},
                              [](const VOBU_AD& address) { return address.Get32(); });
        }
    }
    return map;
}

VTS_TMAPT BuildTimeMaps(const CVideoNode& titles, const ZREditor& project) {
    VTS_TMAPT table;
    for (const PGCNode& node : titles.GetNavNode().GetPGCNodes()) {
        VTS_TMAP& map = table.Append().second;
        // The filler is handed the map but no interval, so the unit has to be in the header before
        // the filling starts.
        map.header.time_unit = ChooseTimeUnit(project.GetPGC(node.GetRef()));
        FillTimeMap(map, node, titles.GetInfo().VideoFormat);
    }
    return table;
}
